/*
 * Tests diamond before emerald and words the first negative one; a balance of zero passes.
 */
#include "data/save_record_rules.h"

std::string SaveRecordProblem(const PlayInfo::PlayData& data) {
  if (data.diamond < 0) return "the diamond balance is negative (" + std::to_string(data.diamond) + ")";
  if (data.emerald < 0) return "the emerald balance is negative (" + std::to_string(data.emerald) + ")";
  return "";
}
