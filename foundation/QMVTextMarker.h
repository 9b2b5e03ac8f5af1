#pragma once
// Text marks: ranges of logical positions inside one paragraph each, kept
// in order so a binary search finds the marks that contain a probe range.

#include <cstdint>
#include <memory>
#include <vector>

namespace qmv {

struct TQMVTextMarkPos {
  int32_t Para = 0;
  int32_t LogPos = 0;
};

class TQMVTextMark {
 public:
  TQMVTextMark() = default;
  TQMVTextMark(int32_t APara, int32_t AStartLogPos, int32_t AEndLogPos);
  int32_t Para() const { return FStart.Para; }
  // Both ends move to the paragraph.
  void SetPara(int32_t V) { FStart.Para = FEnd.Para = V; }
  int32_t StartLogPos() const { return FStart.LogPos; }
  int32_t EndLogPos() const { return FEnd.LogPos; }
  void SetStartLogPos(int32_t V) { FStart.LogPos = V; }
  void SetEndLogPos(int32_t V) { FEnd.LogPos = V; }

  // AMark lies within this mark (same paragraph, ends inclusive).
  bool Hit(const TQMVTextMark& AMark) const;
  // In one paragraph this end is past AMark's; across paragraphs this
  // paragraph is the later one.
  bool Greater(const TQMVTextMark& AMark) const;
  bool GreaterEqual(const TQMVTextMark& AMark) const;
  bool Lesser(const TQMVTextMark& AMark) const;

 private:
  TQMVTextMarkPos FStart, FEnd;
};

// The marks in ascending order of paragraph, end and start: Add inserts at
// its place (appending would leave Find's binary search looking in the
// wrong half).
class TQMVTextMarks {
 public:
  explicit TQMVTextMarks(bool AOwnsObjects = true) : FOwns(AOwnsObjects) {}
  ~TQMVTextMarks();
  TQMVTextMarks(const TQMVTextMarks&) = delete;
  TQMVTextMarks& operator=(const TQMVTextMarks&) = delete;

  // Taken over when the list owns its marks.
  void Add(TQMVTextMark* AMark);
  // A new mark, freed with the list whether it owns its marks or not.
  TQMVTextMark* Add(int32_t APara, int32_t AStartLogPos, int32_t AEndLogPos);
  // True when some mark contains the probe range; Result then holds every
  // such mark next to the one the search met, in list order.
  bool Find(int32_t APara, int32_t AStartLogPos, int32_t AEndLogPos);
  const std::vector<TQMVTextMark*>& Result() const { return FResult; }
  TQMVTextMark* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  int Count() const { return static_cast<int>(FItems.size()); }

 private:
  bool FOwns;
  std::vector<TQMVTextMark*> FItems;
  std::vector<TQMVTextMark*> FResult;  // not owning
  // Marks the list made itself while not owning its marks: kept here, so
  // they go with the list.
  std::vector<std::unique_ptr<TQMVTextMark>> FMade;
};

}  // namespace qmv
