// The autopilot's picture of the view: tile cells, blocks and traps, and the tests on it.
#include "autoplay/autopilot.h"

#include <algorithm>
#include <cmath>

#include "autoplay/autopilot_shared.h"
#include "engine/render/tilemap_renderer.h"

using namespace autopilot;

namespace {

// The tile layer's cells from (col0, row0) on, `cols` × `rows`, as `bit` into `cells`
// (TilemapRenderer::TileAt's answers, row by row).
void DrawTiles(const engine::TilemapRenderer& t, int col0, int row0, int cols, int rows, uint8_t bit,
               std::vector<uint8_t>& cells) {
  // Clips the window's columns to the map, so an index can't run over into a neighbouring row.
  // With col0 = -3, cols = 20 and a map 10 wide, k goes from 3 to 12, which are map columns 0 to
  // 9.
  const int k0 = std::max(0, -col0);
  const int k1 = std::min(cols, t.width - col0);
  for (int r = 0; r < rows; ++r) {
    const int row = row0 + r;
    // Rows off the map are skipped and keep what the caller put there, so the caller zeroes the
    // cells first.
    if (row < 0 || row >= t.height) continue;
    const std::size_t base = static_cast<std::size_t>(row) * static_cast<std::size_t>(t.width);
    uint8_t* out = cells.data() + static_cast<std::size_t>(r * cols);
    for (int k = k0; k < k1; ++k) {
      const std::size_t index = base + static_cast<std::size_t>(col0 + k);
      // The bit is added, not assigned: several layers can share one array without wiping each
      // other's marks.
      if (index < t.tiles.size() && t.tiles[index] != engine::TilemapRenderer::kEmpty) out[k] |= bit;
    }
  }
}

// Per column, from the bottom row of the view up: `to` where a cell with `from` is in it
// or under it.
void MarkBelow(const std::vector<uint8_t>& cells, std::vector<uint8_t>& marks, int cols, int rows, int bottom,
               uint8_t from, uint8_t to) {
  // Rows count downwards, so walking r down climbs the view. With bottom = 3 and a source cell in
  // row 2, rows 2, 1 and 0 are marked, rows 3 and below are not. Cells and marks may be the same
  // array when the two bits differ.
  for (int k = 0; k < cols; ++k) {
    bool any = false;
    for (int r = rows - 1; r >= 0; --r) {
      const std::size_t i = static_cast<std::size_t>(r * cols + k);
      if (r <= bottom && (cells[i] & from) != 0) any = true;
      if (any) marks[i] |= to;
    }
  }
}

}  // namespace

// Works from grids_, view_ and sign_, which must be up to date before the call. Layers on one
// common lattice are merged into occupancy_; otherwise each grid gets its own cells and the probes
// fall back to those.
void Autopilot::Draw() {
  Occupancy& o = occupancy_;
  o.valid = !grids_.empty();
  o.drawn = o.drawn && o.valid;
  // The comparison is exact: a single layer with another origin, cell size or window rules out the
  // merged drawing for all of them.
  for (const Grid& grid : grids_) {
    const Grid& g = grids_.front();
    if (grid.left != g.left || grid.top != g.top || grid.invW != g.invW || grid.invH != g.invH ||
        grid.col0 != g.col0 || grid.row0 != g.row0 || grid.cols != g.cols || grid.rows != g.rows) {
      o.valid = false;
    }
  }
  if (!o.valid) {
    // Forgetting the drawing forces a full redraw once the layers share a lattice again.
    o.drawn = false;
    o.open = false;
    // Layers on lattices of their own: each keeps its own copy.
    for (Grid& grid : grids_) {
      grid.cells.assign(static_cast<std::size_t>(grid.cols * grid.rows), 0);
      DrawTiles(*grid.tiles, grid.col0, grid.row0, grid.cols, grid.rows, 1, grid.cells);
      // The window row holding the view's lower edge, nudged up by kEdge so that an edge lying
      // exactly on a cell boundary doesn't pick the row beneath it. With top 10, the edge at 0,
      // cells 1 high and row0 = 2, it is row 9 of the map and row 7 of the window.
      const int bottom = std::min(grid.rows - 1, static_cast<int>(std::floor((grid.top - view_.rect.y0 - kEdge) *
                                                                            grid.invH)) - grid.row0);
      grid.below.assign(grid.cells.size(), 0);
      MarkBelow(grid.cells, grid.below, grid.cols, grid.rows, bottom, 1, 1);
    }
    return;
  }
  const Grid& g = grids_.front();
  const int bottom =
      std::min(g.rows - 1, static_cast<int>(std::floor((g.top - view_.rect.y0 - kEdge) * g.invH)) - g.row0);
  // The same cells, bottom row, facing and blocks as the last look: the drawing stands
  // (the stage's tiles do not change in play).
  const auto sameBox = [](const Box& a, const Box& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
  };
  // Everything the drawing depends on has to be compared here, or a stale one is kept. The facing
  // counts because blocks are stored in the running direction's frame while cells are in world
  // columns. The four-iterator std::equal also notices a changed number of blocks.
  if (o.drawn && o.left == g.left && o.top == g.top && o.invW == g.invW && o.invH == g.invH &&
      o.col0 == g.col0 && o.row0 == g.row0 && o.cols == g.cols && o.rows == g.rows && o.bottom == bottom &&
      o.sign == sign_ &&
      std::equal(view_.solids.begin(), view_.solids.end(), o.solids.begin(), o.solids.end(), sameBox)) {
    return;
  }
  o.drawn = true;
  o.bottom = bottom;
  o.sign = sign_;
  o.solids = view_.solids;
  o.left = g.left;
  o.top = g.top;
  o.invW = g.invW;
  o.invH = g.invH;
  o.col0 = g.col0;
  o.row0 = g.row0;
  o.cols = g.cols;
  o.rows = g.rows;
  o.col0f = static_cast<float>(o.col0);
  o.row0f = static_cast<float>(o.row0);
  o.colsf = static_cast<float>(o.cols);
  o.rowsf = static_cast<float>(o.rows);
  o.cells.assign(static_cast<std::size_t>(o.cols * o.rows), 0);
  for (const Grid& grid : grids_) {
    DrawTiles(*grid.tiles, o.col0, o.row0, o.cols, o.rows, grid.trap ? Occupancy::kTrap : Occupancy::kSolid,
              o.cells);
  }
  // Only solid tiles count as ground here. Blocks are left out, so PitBelow tests them by itself.
  MarkBelow(o.cells, o.cells, o.cols, o.rows, bottom, Occupancy::kSolid, Occupancy::kBelow);
  // The cells a block reaches into, found with the probes' own arithmetic (which keeps
  // the order of x and y), and one more on every side.
  const auto col = [&](float x) {
    // Needs floor, not a plain cast: -0.3 must give column -1, while a cast would give 0.
    return static_cast<int>(std::floor((x - o.left) * o.invW - static_cast<float>(o.col0)));
  };
  const auto row = [&](float y) {
    return static_cast<int>(std::floor((o.top - y) * o.invH - static_cast<float>(o.row0)));
  };
  for (const Box& b : view_.solids) {
    // Back to world x. Facing left, a block from 3 to 5 lies at -5 to -3, so the ends swap as well
    // as the signs.
    const float x0 = sign_ > 0 ? b.x0 : -b.x1;
    const float x1 = sign_ > 0 ? b.x1 : -b.x0;
    const int k0 = std::max(0, col(x0) - 1);
    const int k1 = std::min(o.cols - 1, col(x1) + 1);
    // The block's top edge gives the smaller row number. The kBlock mark only means "perhaps":
    // readers confirm it with InBlock, so a cell too many costs time, but a missing one would hide
    // a block.
    const int r0 = std::max(0, row(b.y1) - 1);
    const int r1 = std::min(o.rows - 1, row(b.y0) + 1);
    for (int r = r0; r <= r1; ++r) {
      for (int k = k0; k <= k1; ++k) o.cells[static_cast<std::size_t>(r * o.cols + k)] |= Occupancy::kBlock;
    }
  }
  // Each column's rows are packed into one 64-bit word, and a shift by 64 or more is undefined.
  o.masks = o.rows <= 64;
  // A body's probes reach 0.43 across from its middle, its feet's 0.2.
  o.open = o.masks && o.invW <= 1.5f;
  // The row masks keep their old contents on this path, so they may be read only while masks is
  // set.
  if (!o.masks) return;
  o.solidRows.assign(static_cast<std::size_t>(o.cols), 0);
  o.trapRows.assign(static_cast<std::size_t>(o.cols), 0);
  o.blockRows.assign(static_cast<std::size_t>(o.cols), 0);
  for (int r = 0; r < o.rows; ++r) {
    const uint64_t bit = uint64_t{1} << r;
    for (int k = 0; k < o.cols; ++k) {
      const uint8_t c = o.Cell(k, r);
      const auto i = static_cast<std::size_t>(k);
      if ((c & Occupancy::kSolid) != 0) o.solidRows[i] |= bit;
      if ((c & Occupancy::kTrap) != 0) o.trapRows[i] |= bit;
      if ((c & Occupancy::kBlock) != 0) o.blockRows[i] |= bit;
    }
  }
  o.filledRows.assign(static_cast<std::size_t>(o.cols), 0);
  for (std::size_t i = 0; i < o.filledRows.size(); ++i) o.filledRows[i] = o.solidRows[i] | o.trapRows[i] | o.blockRows[i];
}

// Takes world x, not the running frame's. Points outside the copied window, or a grid whose cells
// were not filled, are answered by the tilemap itself.
bool Autopilot::Grid::At(float x, float y) const {
  // Inside the copied cells the offsets are positive: truncation is the floor.
  const float u = (x - left) * invW - static_cast<float>(col0);
  const float v = (top - y) * invH - static_cast<float>(row0);
  // The sign tests come before the casts, since -0.5 would otherwise truncate into cell 0.
  if (!cells.empty() && u >= 0.0f && v >= 0.0f && u < static_cast<float>(cols) && v < static_cast<float>(rows)) {
    return cells[static_cast<std::size_t>(static_cast<int>(v) * cols + static_cast<int>(u))] != 0;
  }
  const int col = static_cast<int>(std::floor((x - left) / cellW));
  const int row = static_cast<int>(std::floor((top - y) / cellH));
  return tiles->TileAt(col, row) != engine::TilemapRenderer::kEmpty;
}

// x is in the running frame: tiles need it turned into world x, blocks are already stored that
// way.
bool Autopilot::SolidSlow(float x, float y) const {
  return Tile(sign_ * x, y, false) || InBlock(x, y);
}

// The merged drawing answers first. A negative result means the point is outside it, and the
// layers of the wanted kind are asked one by one.
bool Autopilot::Tile(float worldX, float y, bool trap) const {
  if (occupancy_.valid) {
    const int c = occupancy_.At(worldX, y);
    if (c >= 0) return (c & (trap ? Occupancy::kTrap : Occupancy::kSolid)) != 0;
  }
  for (const Grid& grid : grids_) {
    if (grid.trap == trap && grid.At(worldX, y)) return true;
  }
  return false;
}

// The edges don't count as inside, so a cat standing exactly on a block's top is not stuck in it.
bool Autopilot::InBlock(float x, float y) const {
  for (const Box& b : view_.solids) {
    if (x > b.x0 && x < b.x1 && y > b.y0 && y < b.y1) return true;
  }
  return false;
}

// The body's three columns by three rows of probes. Their indices may be used directly only when
// p.inside is set.
bool Autopilot::SolidBoxSlow(const BoxProbes& p) const {
  const int* cols = p.cols;
  const int* rows = p.rows;
  if (p.inside) {
    // Nine look-ups in the drawn cells, or three column masks at once.
    const Occupancy& o = occupancy_;
    if (o.masks) {
      // Rows 4, 5 and 6 give 0x70. Two probes in the same row just set the same bit twice.
      const uint64_t probed = (uint64_t{1} << rows[0]) | (uint64_t{1} << rows[1]) | (uint64_t{1} << rows[2]);
      const auto at = [&](const std::vector<uint64_t>& m) {
        return (m[static_cast<std::size_t>(cols[0])] | m[static_cast<std::size_t>(cols[1])] |
                m[static_cast<std::size_t>(cols[2])]) & probed;
      };
      if (at(o.solidRows) != 0) return true;
      // A solid tile settles the answer, and so does having no block near. Only a possible block
      // goes on to the exact tests below.
      if (at(o.blockRows) == 0) return false;
    }
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const uint8_t c = o.Cell(cols[i], rows[j]);
        if ((c & Occupancy::kSolid) != 0) return true;
        if ((c & Occupancy::kBlock) != 0 && InBlock(p.xs[i], p.ys[j])) return true;
      }
    }
    return false;
  }
  for (float x : p.xs) {
    for (float y : p.ys) {
      if (Solid(x, y)) return true;
    }
  }
  return false;
}

// Tiles stand still, so t and hiding matter only to the trap objects asked at the end.
bool Autopilot::TrapBoxSlow(const Box& box, const BoxProbes& p, float t, bool hiding) const {
  // The bottom and the top probes only.
  const int* cols = p.cols;
  const int rows[2] = {p.rows[0], p.rows[2]};
  const Occupancy& o = occupancy_;
  if (p.trapInside) {
    if (o.masks) {
      const uint64_t probed = (uint64_t{1} << rows[0]) | (uint64_t{1} << rows[1]);
      const uint64_t m = o.trapRows[static_cast<std::size_t>(cols[0])] | o.trapRows[static_cast<std::size_t>(cols[1])] |
                         o.trapRows[static_cast<std::size_t>(cols[2])];
      if ((m & probed) != 0) return true;
    } else {
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
          if ((o.Cell(cols[i], rows[j]) & Occupancy::kTrap) != 0) return true;
        }
      }
    }
  } else {
    for (float x : p.xs) {
      for (float y : {p.ys[0], p.ys[2]}) {
        if (Tile(sign_ * x, y, true)) return true;
      }
    }
  }
  return TrapObjects(box, t, hiding);
}

bool Autopilot::PitBelow(float x, float y) const {
  // Nothing solid under the cat down to the bottom of the view: a pit.
  const float xs[3] = {x - kHalfWidth + kEdge, x, x + kHalfWidth - kEdge};
  const float from = y - 0.05f;
  // Feet already below the view count as a pit; Simulate decides whether that is harm or merely
  // unknown ground.
  if (from <= view_.rect.y0) return true;
  for (const Box& b : view_.solids) {
    // Any block reaching into the height between the feet and the view's bottom is ground, however
    // far down.
    if (b.y0 < from && b.y1 > view_.rect.y0) {
      for (float px : xs) {
        if (px > b.x0 && px < b.x1) return false;
      }
    }
  }
  for (float mx : xs) {
    if (!occupancy_.valid) break;
    const int c = occupancy_.At(sign_ * mx, from);
    if (c < 0) continue;  // beyond the drawn cells: probed below
    // One look-up covers the whole column, because the mark was carried upwards from any solid
    // cell.
    if ((c & Occupancy::kBelow) != 0) return false;
  }
  for (const Grid& grid : grids_) {
    if (grid.trap) continue;
    for (float mx : xs) {
      if (occupancy_.valid && occupancy_.At(sign_ * mx, from) >= 0) continue;  // looked at above
      const float px = sign_ * mx;
      const float u = (px - grid.left) * grid.invW - static_cast<float>(grid.col0);
      const float v = (grid.top - from) * grid.invH - static_cast<float>(grid.row0);
      if (u >= 0.0f && v >= 0.0f && u < static_cast<float>(grid.cols) && v < static_cast<float>(grid.rows)) {
        // Draw fills below only when the layers do not share a lattice.
        if (grid.below[static_cast<std::size_t>(static_cast<int>(v) * grid.cols + static_cast<int>(u))] != 0) {
          return false;
        }
        continue;
      }
      // Outside the copied window the column is sampled every half unit: from 3.95 with the view
      // ending at 2.5, at 3.95, 3.45 and 2.95.
      for (float probe = from; probe > view_.rect.y0; probe -= 0.5f) {
        if (Tile(px, probe, false)) return false;
      }
    }
  }
  return true;
}
