/*
 * Keeps the floating numbers and check marks of a game and turns them into textured cells. Add and
 * AddMark put entries into the lists, Update moves and ages them once per step, and Quads
 * interpolates between previous and current positions for Draw. List nodes circulate: Update and
 * Clear hand ended ones to the spare lists, and the adding methods take them from there before
 * allocating.
 */
#include "game/ui/damage_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "engine/render/my_dx11_renderer.h"
#include "engine/world/entity_res.h"
#include "entity/framework/entity.h"

namespace {
constexpr size_t kNumbersAhead = 16;  // entries shown at a time without allocating
constexpr size_t kMarksAhead = 4;
constexpr size_t kDigitsAhead = 4;    // cells of a number: the sign cell and up to 3 digits
}  // namespace

void DamageNumbers::Init(MyDX11Renderer* renderer, const EntityView* view) {
  renderer_ = renderer;
  view_ = view;
  // Only ever grows the spare lists, so a second Init keeps what is there. The reserve below comes
  // to 16 * 4 + 4 = 68 cells.
  if (spareNumbers_.size() < kNumbersAhead) spareNumbers_.resize(kNumbersAhead);
  if (spareMarks_.size() < kMarksAhead) spareMarks_.resize(kMarksAhead);
  quads_.reserve(kNumbersAhead * kDigitsAhead + kMarksAhead);
}

std::list<DamageNumber>* DamageNumbers::ListOfKind(int kind) {
  switch (kind) {
    case 0: case 1: return &first;
    case 2: return &second;
    case 3: return &third;
    default: return nullptr;  // reached through the service table by any plug-in
  }
}

void DamageNumbers::Add(int amount, float x, float y, int kind, std::weak_ptr<Entity> target) {
  std::list<DamageNumber>* list = ListOfKind(kind);
  if (amount <= 0 || list == nullptr) return;
  // An entry whose entity has died cannot match, since its weak pointer still holds the old
  // control block. With a dead or null target nothing is merged and a new number is added.
  if (const std::shared_ptr<Entity> live = target.lock()) {
    for (DamageNumber& n : *list) {
      // The same control block is the same entity; comparing owners takes no reference count.
      if (n.target.owner_before(live) || live.owner_before(n.target)) continue;
      // The entry keeps its own kind: a player's kind-1 hit can grow a kind-0 number.
      n.amount = n.amount > INT32_MAX - amount ? INT32_MAX : n.amount + amount;
      n.show = n.showReset;
      n.fade = n.fadeReset;
      return;
    }
  }
  DamageNumber n;
  // Equal current and previous positions keep the first frame from sliding in from (0, 0).
  n.x = n.prevX = x;
  n.y = n.prevY = y;
  n.amount = amount;
  n.kind = kind;
  n.target = std::move(target);
  if (spareNumbers_.empty()) {
    list->push_back(std::move(n));
  } else {
    // splice moves the node without allocating; the assignment then overwrites every field, so
    // nothing of the old entry remains.
    list->splice(list->end(), spareNumbers_, spareNumbers_.begin());
    list->back() = std::move(n);
  }
}

void DamageNumbers::AddMark(float x, float y) {
  DamageMark m;
  m.x = m.prevX = x;
  m.y = m.prevY = y;
  if (spareMarks_.empty()) {
    marks.push_back(m);
  } else {
    marks.splice(marks.end(), spareMarks_, spareMarks_.begin());
    marks.back() = m;
  }
}

void DamageNumbers::Update() {
  for (std::list<DamageNumber>* list : {&first, &second, &third}) {
    for (DamageNumber& n : *list) {
      n.prevX = n.x;
      n.prevY = n.y;
      if (const std::shared_ptr<Entity> t = n.target.lock()) {
        // Half the difference of the two box extents shifts x to the middle of the box: left 6 and
        // right 10 give x + 2.
        n.x = t->x + (t->collision.boxRight - t->collision.boxLeft) / 2.0f;
        n.y = t->y - t->collision.boxTop - 16.0f;
      }
      // The fade waits until show is 0, so a number that gets no further addition is removed by
      // the 240th update, 180 + 60.
      if (n.show > 0) {
        --n.show;
      } else if (n.fade > 0) {
        --n.fade;
      }
    }
    for (auto it = list->begin(); it != list->end();) {
      // Taken before the splice, because afterwards the iterator belongs to the spare list and
      // would step through that one.
      const auto next = std::next(it);
      if (it->fade <= 0) {
        // A spare node that kept its weak pointer would keep the entity's control block allocated.
        it->target.reset();
        spareNumbers_.splice(spareNumbers_.end(), *list, it);
      }
      it = next;
    }
  }
  for (DamageMark& m : marks) {
    if (m.timer < 1) continue;
    m.prevX = m.x;
    m.prevY = m.y;
    --m.timer;
    // The timer is lowered first, so the rise begins on the step that takes it from 80 to 79.
    if (m.timer < m.riseStart) m.y -= 0.2f;
  }
  for (auto it = marks.begin(); it != marks.end();) {
    const auto next = std::next(it);
    if (it->timer < 1) spareMarks_.splice(spareMarks_.end(), marks, it);
    it = next;
  }
}

void DamageNumbers::Quads(float alpha, std::vector<DamageQuad>& out) const {
  out.clear();
  EntityView fallback;
  const EntityView& v = view_ != nullptr ? *view_ : fallback;
  const float s = v.scale;
  const float camX = std::floor(s * v.cameraX), camY = std::floor(s * v.cameraY);
  for (const std::list<DamageNumber>* list : {&first, &second, &third}) {
    for (const DamageNumber& n : *list) {
      const float ix = n.prevX + (n.x - n.prevX) * alpha;
      const float iy = n.prevY + (n.y - n.prevY) * alpha;
      const std::string text = std::to_string(n.amount);
      const int count = int(text.size());
      const float row = float(8 * n.kind + 32);
      // Integer share of the fade: 30 of 60 steps left gives 127. A fadeReset of 0 skips the
      // division and gives 0.
      const int32_t a = n.fadeReset != 0 ? n.fade * 255 / n.fadeReset : 0;
      const uint32_t color = 0x00ffffffu | (uint32_t(std::clamp(a, 0, 255)) << 24);
      const float top = iy * s - camY;
      for (int k = 0; k <= count; ++k) {
        // Cell 0 is the sign at x = 80, right after the ten digits of 8 texels each; the other
        // cells are the digits of the amount.
        const float cell = k == 0 ? 80.0f : 8.0f * float(text[size_t(k - 1)] - '0');
        // Centres count + 1 cells of 8 map pixels on ix: two digits make three cells that start at
        // -12, -4 and 4 and end at 12.
        const float left = (ix + 8.0f * float(k) - 4.0f * float(count + 1)) * s - camX;
        out.push_back({{cell, cell + 8.0f, row, row + 8.0f, 1.0f},
                       {left, left + 8.0f * s, top, top + 8.0f * s, 1.0f},
                       color});
      }
    }
  }
  for (const DamageMark& m : marks) {
    const float ix = m.prevX + (m.x - m.prevX) * alpha;
    const float iy = m.prevY + (m.y - m.prevY) * alpha;
    // Capped at 255 until the rise starts: timer 160 gives 510 and so 255, timer 40 gives 127. A
    // riseStart of 0 skips the division and stays opaque.
    const int32_t a = m.riseStart > 0 ? std::min(m.timer * 255 / m.riseStart, 255) : 255;
    const uint32_t color = 0x00ffffffu | (uint32_t(std::max(a, 0)) << 24);
    const float left = (ix - 2.0f) * s - camX, top = iy * s - camY;
    out.push_back({{30.0f, 35.0f, 0.0f, 10.0f, 1.0f},
                   {left, left + 5.0f * s, top, top + 10.0f * s, 1.0f},
                   color});
  }
}

void DamageNumbers::Draw(float alpha) {
  if (renderer_ == nullptr) return;
  // With nothing to show it leaves before the sheet is looked up or a batch is begun.
  if (first.empty() && second.empty() && third.empty() && marks.empty()) return;
  static const std::wstring kSheetName = L"dmgnum";  // made once: a frame allocates nothing
  const CachedTexture* sheet =
      LoadCachedImage(*renderer_, L"./data/sys/%ls.webp", kSheetName, sheet_);
  if (sheet == nullptr) return;
  Quads(alpha, quads_);
  renderer_->BeginTexturedBatch(sheet->srv);
  for (const DamageQuad& q : quads_) renderer_->AddTexturedQuad(&q.source, &q.destination, q.color);
  renderer_->FlushTexturedBatch();
}

void DamageNumbers::Clear() {
  for (std::list<DamageNumber>* list : {&first, &second, &third}) {
    // Targets are let go first, then the whole list is spliced, so no node is freed and later
    // numbers can reuse them.
    for (DamageNumber& n : *list) n.target.reset();
    spareNumbers_.splice(spareNumbers_.end(), *list);
  }
  spareMarks_.splice(spareMarks_.end(), marks);
}

void DamageNumbers::ServiceAdd(void* numbers, int amount, float x, float y, int kind,
                               std::weak_ptr<Entity> entity) {
  // Past this test numbers must point to a DamageNumbers, since the cast below checks nothing.
  if (numbers == nullptr) return;
  static_cast<DamageNumbers*>(numbers)->Add(amount, x, y, kind, std::move(entity));
}
