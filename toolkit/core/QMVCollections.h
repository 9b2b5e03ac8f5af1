#pragma once
// Persistent objects that copy themselves (Assign) and the owned, ordered
// collections of the ribbon's published lists. Assigning what a class does
// not know raises "Cannot assign a <source> to a <target>".

#include <functional>
#include <memory>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv::tk {

class TPersistent {
 public:
  virtual ~TPersistent() = default;
  virtual UString ClassName() const { return u"TPersistent"; }
  // Copies Source; the base (and any class that does not know Source) raises.
  virtual void Assign(const TPersistent& Source);

 protected:
  [[noreturn]] void AssignError(const TPersistent* Source) const;
};

class TCollection;

class TCollectionItem : public TPersistent {
 public:
  explicit TCollectionItem(TCollection* ACollection) : FCollection(ACollection) {}
  UString ClassName() const override { return u"TCollectionItem"; }
  TCollection* Collection() const { return FCollection; }
  int Index() const;
  void SetIndex(int V);
  UString DisplayName;

 private:
  friend class TCollection;
  TCollection* FCollection;
};

class TCollection : public TPersistent {
 public:
  using TFactory = std::function<std::unique_ptr<TCollectionItem>(TCollection*)>;
  explicit TCollection(TFactory AFactory);
  UString ClassName() const override { return u"TCollection"; }
  TCollectionItem& Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TCollectionItem& Items(int I) const { return *FItems.at(static_cast<size_t>(I)); }
  void Delete(int I);
  void Clear();
  void Move(int From, int To);
  // Same item count as Source, each item assigned from its peer; a
  // collection of other items raises the item's assign error.
  void Assign(const TPersistent& Source) override;
  // Called after every change of the items.
  std::function<void(TCollection&)> OnChange;

 private:
  friend class TCollectionItem;
  void Changed();
  TFactory FFactory;
  std::vector<std::unique_ptr<TCollectionItem>> FItems;
};

}  // namespace qmv::tk
