#pragma once
// Objects that know their 0-based position in the list that owns them, and the
// list that keeps those positions current. Character runs, run lists,
// paragraph items and paragraph lists are built on these.
//
// Design:
// - TQMVIndexObjectList is the untyped base. It holds the items (through
//   unique_ptr whose deleter frees only when the list owns its items), offers
//   the read side (Count, Items, IndexOf, Updating, Reindex) publicly and the
//   editing side (Add, Insert, Delete, Remove, Extract, Clear, Move, Exchange)
//   to descendants only, so that a typed list can trust what it holds.
// - TQMVIndexObjectListOf<T> is the list to use: the same operations typed for
//   T. TQMVIndexObjectListOf<TQMVIndexObject> is the plain list.
//   A run list derives from TQMVIndexObjectListOf<TQMVCharRun> and overrides
//   Reindex (calling the base first) to recompute start positions.
// - Ownership is fixed at construction. An owning list takes items as
//   unique_ptr and numbers them; a non-owning list takes plain pointers to
//   items owned (and numbered) by another list and never writes Index.
// - Every add, extract, delete, move and exchange renumbers the whole list
//   unless Updating is set; bulk work holds a TQMVIndexObjectListUpdate, which
//   renumbers once when it ends (also when an exception leaves the scope).
// - The destructor frees the items without renumbering or notifying.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qmv {

class TQMVIndexObjectList;

class TQMVIndexObject {
 public:
  TQMVIndexObject() = default;
  TQMVIndexObject(const TQMVIndexObject&) = delete;
  TQMVIndexObject& operator=(const TQMVIndexObject&) = delete;
  virtual ~TQMVIndexObject() = default;

  // 0-based position in the owning list (as of its last renumbering).
  int32_t Index() const { return FIndex; }

 private:
  friend class TQMVIndexObjectList;
  int32_t FIndex = 0;
};

// What happened to an item, as reported to TQMVIndexObjectList::Notify.
enum TListNotification : uint8_t { lnAdded, lnExtracted, lnDeleted };

class TQMVIndexObjectList {
 public:
  // An empty list, owning its items unless AOwnsObjects is false.
  explicit TQMVIndexObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
  TQMVIndexObjectList(const TQMVIndexObjectList&) = delete;
  TQMVIndexObjectList& operator=(const TQMVIndexObjectList&) = delete;
  // Frees the items (when owning) without renumbering.
  virtual ~TQMVIndexObjectList();

  int Count() const { return static_cast<int>(FItems.size()); }
  bool OwnsObjects() const { return FOwnsObjects; }
  // How many times an item has left a list in this process (deleted,
  // extracted or cleared): a holder of pointers into lists (the revision
  // ranges of a document) knows by a change of it that its pointers may name
  // freed or moved items.
  static uint64_t Removals() { return FRemovals.load(std::memory_order_relaxed); }
  // Not owned by the caller. Throws EQMVError "List index out of bounds (N)".
  TQMVIndexObject* Items(int AIndex) const;
  // 0-based position, -1 when the item is not in the list.
  int IndexOf(const TQMVIndexObject* AObject) const;

  // One item removed by ExtractIf and the position, in the list that
  // remains, of the item that now follows it (Count when none does).
  struct TExtracted {
    int Follower;
    std::unique_ptr<TQMVIndexObject> Item;
  };

  bool Updating() const { return FUpdating; }
  // Setting False renumbers once (also when it already was False).
  void SetUpdating(bool AValue);

  // Owning list: Items(I).Index := I for every item; otherwise nothing.
  // Descendants extend it; it must not throw (update guards call it on exit).
  virtual void Reindex();

 protected:
  // Called after each add, extract and delete, while the item still lives;
  // renumbers unless Updating.
  virtual void Notify(TQMVIndexObject* AObject, TListNotification AAction);

  // The editing side; the typed list exposes these. Failures throw EQMVError
  // and leave the list unchanged.
  // Owning list only: takes AObject, stores its position in Index, returns it.
  int DoAdd(std::unique_ptr<TQMVIndexObject> AObject);
  // Non-owning list only: refers to AObject (owned elsewhere), returns its position.
  int DoAdd(TQMVIndexObject* AObject);
  void DoInsert(int AIndex, std::unique_ptr<TQMVIndexObject> AObject);
  void DoInsert(int AIndex, TQMVIndexObject* AObject);
  // Removes and (when owning) frees the item at AIndex.
  void DoDelete(int AIndex);
  // Removes and (when owning) frees AObject; its former position or -1.
  int DoRemove(TQMVIndexObject* AObject);
  // Removes AObject without freeing it. Owning list: hands it back (null when
  // absent); non-owning list: always null.
  std::unique_ptr<TQMVIndexObject> DoExtract(TQMVIndexObject* AObject);
  // Owning list only: removes every item whose position APred accepts in one
  // pass (each notified as extracted, the list renumbered once), keeping the
  // others in order; the removed ones in their former order. Removing many
  // items one by one shifts the rest each time.
  std::vector<TExtracted> DoExtractIf(const std::function<bool(int)>& APred);
  // Removes (and when owning frees) every item, renumbering once unless Updating.
  void DoClear();
  void DoMove(int ACurIndex, int ANewIndex);
  void DoExchange(int AIndex1, int AIndex2);

 private:
  // Frees only when the list owns its items.
  struct TItemDeleter {
    bool Owns = true;
    void operator()(TQMVIndexObject* p) const {
      if (Owns) delete p;
    }
  };
  using TItemPtr = std::unique_ptr<TQMVIndexObject, TItemDeleter>;

  void CheckIndex(int AIndex, int ALimit) const;
  void InsertItem(int AIndex, TItemPtr AItem);
  TItemPtr TakeAt(int AIndex);
  void Renumber();

  static void NoteRemoval() { FRemovals.fetch_add(1, std::memory_order_relaxed); }

  std::vector<TItemPtr> FItems;
  bool FOwnsObjects;
  bool FUpdating = false;
  static inline std::atomic<uint64_t> FRemovals{0};
};

// The list of T (T derives from TQMVIndexObject), with the platform list's
// editing operations.
template <typename T>
class TQMVIndexObjectListOf : public TQMVIndexObjectList {
 public:
  using TQMVIndexObjectList::TQMVIndexObjectList;

  T* Items(int AIndex) const { return static_cast<T*>(TQMVIndexObjectList::Items(AIndex)); }
  T* First() const { return Items(0); }
  T* Last() const { return Items(Count() - 1); }

  // Owning list: takes AObject; returns its position. Throws on null or on a
  // non-owning list.
  int Add(std::unique_ptr<T> AObject) { return DoAdd(std::unique_ptr<TQMVIndexObject>(std::move(AObject))); }
  // Non-owning list: refers to AObject; returns its position.
  int Add(T* AObject) { return DoAdd(static_cast<TQMVIndexObject*>(AObject)); }
  // Inserts before AIndex (0..Count).
  void Insert(int AIndex, std::unique_ptr<T> AObject) {
    DoInsert(AIndex, std::unique_ptr<TQMVIndexObject>(std::move(AObject)));
  }
  void Insert(int AIndex, T* AObject) { DoInsert(AIndex, static_cast<TQMVIndexObject*>(AObject)); }
  // Removes and (when owning) frees the item at AIndex.
  void Delete(int AIndex) { DoDelete(AIndex); }
  // Removes and (when owning) frees AObject; its former position or -1.
  int Remove(T* AObject) { return DoRemove(AObject); }
  // Removes AObject without freeing it; the owning list hands it back.
  std::unique_ptr<T> Extract(T* AObject) { return std::unique_ptr<T>(static_cast<T*>(DoExtract(AObject).release())); }
  std::vector<TExtracted> ExtractIf(const std::function<bool(int)>& APred) { return DoExtractIf(APred); }
  void Clear() { DoClear(); }
  void Move(int ACurIndex, int ANewIndex) { DoMove(ACurIndex, ANewIndex); }
  void Exchange(int AIndex1, int AIndex2) { DoExchange(AIndex1, AIndex2); }
};

// Sets Updating for its lifetime; on scope exit restores the previous state,
// which renumbers once when that was False.
class TQMVIndexObjectListUpdate {
 public:
  explicit TQMVIndexObjectListUpdate(TQMVIndexObjectList& AList) : FList(AList), FWasUpdating(AList.Updating()) {
    FList.SetUpdating(true);
  }
  TQMVIndexObjectListUpdate(const TQMVIndexObjectListUpdate&) = delete;
  TQMVIndexObjectListUpdate& operator=(const TQMVIndexObjectListUpdate&) = delete;
  ~TQMVIndexObjectListUpdate() { FList.SetUpdating(FWasUpdating); }

 private:
  TQMVIndexObjectList& FList;
  bool FWasUpdating;
};

}  // namespace qmv
