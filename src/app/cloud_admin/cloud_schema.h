#pragma once

#include <string>
#include <vector>

namespace engine {

// The PostgreSQL schema of the cloud tree and its access rules; docs/cloud-schema.sql is
// the same text for people who provision by hand (a test keeps them equal).
//
// Schema "catdash": players (player key → login role), user_nodes (one jsonb document per
// player key, its owner role and priority), fall_reports and analytics_events
// (insert-only for players). Players belong to the group role catdash_player; row-level
// security lets a player see and write only the node whose owner is their own role and
// whose key is mapped to that role. Only standard SQL, jsonb, identity columns, row-level
// security and ON CONFLICT are used, so that PostgreSQL-compatible distributed databases
// run it unchanged.
class CloudSchema {
 public:
  static constexpr const char* kPlayerGroupRole = "catdash_player";

  // Statements after the group role exists, in order; each can run again harmlessly.
  static const std::vector<std::string>& PostgresStatements();
  // The whole script: a header, CREATE ROLE for the group, then the statements.
  static std::string PostgresScript();
};

}  // namespace engine
