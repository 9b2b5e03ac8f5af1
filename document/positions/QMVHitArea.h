#pragma once
// Hit areas: rectangles of a page that react to the mouse (a table, the table
// select and size handles, hyperlinks, form check boxes and drop-downs).
// Each page owns one TQMVHitAreas with two lists: areas that pagination
// registers and areas that painting registers.
//
// Design:
// - An area owns its optional timer and the timer dies with the area, so a
//   timer can never fire for an area (or a page) that is gone.
// - A timer handler may remove its own area, or any other, while it runs:
//   an area removed during its own tick is freed when the tick returns, and
//   the signalling walks (KillTimers, destruction) skip areas removed
//   meanwhile instead of touching them.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QMVFramework.h"

namespace qmv {

enum TQMVHitAreaType : uint8_t {
  ahatTable = 0,
  ahatTableSize = 1,
  ahatTableSelect = 2,
  ahatHyperlink = 3,
  ahatFieldCheckBox = 4,
  ahatFieldDropDown = 5
};

class TQMVHitAreaList;

class TQMVHitArea {
 public:
  // All fields 0 or null.
  TQMVHitArea() = default;
  TQMVHitArea(TQMVHitAreaType AType, double X1, double Y1, double X2, double Y2, void* AObject);
  TQMVHitArea(const TQMVHitArea&) = delete;
  TQMVHitArea& operator=(const TQMVHitArea&) = delete;
  ~TQMVHitArea();  // frees the timer

  TQMVHitAreaType Type_() const { return FType; }
  // Coordinates are stored rounded to 32-bit floats.
  float X1() const { return FX1; }
  float X2() const { return FX2; }
  float Y1() const { return FY1; }
  float Y2() const { return FY2; }
  void SetX1(double AValue) { FX1 = static_cast<float>(AValue); }
  void SetX2(double AValue) { FX2 = static_cast<float>(AValue); }
  void SetY1(double AValue) { FY1 = static_cast<float>(AValue); }
  void SetY2(double AValue) { FY2 = static_cast<float>(AValue); }
  int32_t Index1() const { return FIndex1; }
  int32_t Index2() const { return FIndex2; }
  void SetIndex1(int32_t AValue) { FIndex1 = AValue; }
  void SetIndex2(int32_t AValue) { FIndex2 = AValue; }
  // What the area stands for (a table, hyperlink, field); not owned.
  void* Obj() const { return FObject; }
  void SetObj(void* AValue) { FObject = AValue; }

  TQMVTimer* Timer() const { return FTimer.get(); }
  // Adopts ATimer (replacing and freeing any earlier one). The timer's
  // OnTimer at this moment becomes the area's handler; set the handler
  // before handing the timer over.
  void SetTimer(std::unique_ptr<TQMVTimer> ATimer);

  // The point lies inside, edges included.
  bool Hit(double X, double Y) const;
  // AArea lies inside this area (both its corners pass Hit).
  bool Hit(const TQMVHitArea& AArea) const;

 private:
  friend class TQMVHitAreaList;
  void Tick(void* ASender);

  TQMVHitAreaType FType = ahatTable;
  float FX1 = 0, FX2 = 0, FY1 = 0, FY2 = 0;
  int32_t FIndex1 = 0, FIndex2 = 0;
  void* FObject = nullptr;
  std::unique_ptr<TQMVTimer> FTimer;
  TQMVNotifyEvent FHandler;
  int FTicking = 0;          // nesting of the handler running now
  bool FFreeAfterTick = false;  // removed from its list during its tick
};

// Owns its areas: removing an area frees it and its timer.
class TQMVHitAreaList {
 public:
  TQMVHitAreaList() = default;
  TQMVHitAreaList(const TQMVHitAreaList&) = delete;
  TQMVHitAreaList& operator=(const TQMVHitAreaList&) = delete;
  ~TQMVHitAreaList();

  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EQMVError "Index out of range".
  TQMVHitArea* Items(int AIndex) const;
  TQMVHitArea* Add();
  // Takes ownership; null is refused (EQMVError "Hit area is nil").
  TQMVHitArea* Add(std::unique_ptr<TQMVHitArea> AArea);
  TQMVHitArea* Add(TQMVHitAreaType AType, double X1, double Y1, double X2, double Y2, void* AObject);
  TQMVHitArea* Find(const void* AObject) const;
  TQMVHitArea* Find(TQMVHitAreaType AType) const;
  // The innermost area under the point; of overlapping areas that do not
  // nest the first in the list; null when none.
  TQMVHitArea* Hit(double X, double Y) const;
  // Removes and frees every area of AType.
  void Remove(TQMVHitAreaType AType);
  // Removes and frees AArea; false when it is not in this list.
  bool Remove(TQMVHitArea* AArea);
  // For every area with a timer, in list order: KillTimer := true, then its
  // OnTimer with the timer as sender. Areas removed by a handler meanwhile
  // are skipped.
  void KillTimers();
  bool Contains(const TQMVHitArea* AArea) const;

 private:
  // Frees AArea now, or when its running tick returns.
  static void Dispose(std::unique_ptr<TQMVHitArea> AArea);

  std::vector<std::unique_ptr<TQMVHitArea>> FItems;
};

class TQMVHitAreas {
 public:
  TQMVHitAreas() = default;
  TQMVHitAreas(const TQMVHitAreas&) = delete;
  TQMVHitAreas& operator=(const TQMVHitAreas&) = delete;
  // Signals every timer of both lists once, then frees both lists.
  ~TQMVHitAreas();

  TQMVHitAreaList& ByPaginate() { return FByPaginate; }
  TQMVHitAreaList& ByPaint() { return FByPaint; }
  const TQMVHitAreaList& ByPaginate() const { return FByPaginate; }
  const TQMVHitAreaList& ByPaint() const { return FByPaint; }

  TQMVHitArea* AddByPaginate(TQMVHitAreaType AType, double X1, double Y1, double X2, double Y2, void* AObject);
  TQMVHitArea* AddByPaint(TQMVHitAreaType AType, double X1, double Y1, double X2, double Y2, void* AObject);
  // The first step of a table area: the type, object and top-left corner;
  // the caller owns the area until AddByPaginate completes it.
  std::unique_ptr<TQMVHitArea> Start(TQMVHitAreaType AType, void* AObject, double X, double Y, int32_t AIndex);
  // Completes an area made by Start (bottom-right corner, last index) and
  // appends it to ByPaginate; returns it.
  TQMVHitArea* AddByPaginate(std::unique_ptr<TQMVHitArea> AHitArea, double X, double Y, int32_t AIndex);
  void RemoveByPaginate(TQMVHitAreaType AType) { FByPaginate.Remove(AType); }
  // Pagination list first, then painting list.
  TQMVHitArea* Find(TQMVHitAreaType AType) const;
  TQMVHitArea* Find(const void* AObject) const;
  // Painting list first (hyperlinks and fields before the table around them).
  TQMVHitArea* Hit(double X, double Y) const;

 private:
  TQMVHitAreaList FByPaginate;
  TQMVHitAreaList FByPaint;
};

}  // namespace qmv
