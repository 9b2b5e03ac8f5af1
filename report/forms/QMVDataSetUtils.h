#pragma once
// Copies values between the current record of a dataset and a document's
// named form fields or bookmarks. A dataset field is matched through its
// component name: the prefix to remove is taken off (ignoring case), the
// prefix to add put in front, and the document item of that name (ignoring
// case) is the one written. A field whose component name is empty or does
// not start with the prefix to remove has no item.

#include "foundation/QMVFields.h"
#include "foundation/QMVMarkup.h"
#include "platform/data/QMVDataSet.h"

namespace qmv {

// The dataset's values become the results of the form fields.
void FillFormFromDataSet(TQMVComplexFields& AFields, TQMVDataSet& ADataSet, const UString& APrefixRemove,
                         const UString& APrefixAdd);
// The form fields' results become the dataset's values. The dataset must be
// editing (the caller posts). Every value is checked first: one the dataset
// cannot take raises EQMVError naming the field, and nothing is written.
void FillDataSetFromForm(TQMVDataSet& ADataSet, TQMVComplexFields& AFields, const UString& APrefixRemove,
                         const UString& APrefixAdd);
// The dataset's values become the text of the bookmarks.
void FillBookmarksFromDataSet(TQMVBookmarks& ABookmarks, TQMVDataSet& ADataSet, const UString& APrefixRemove,
                              const UString& APrefixAdd);

}  // namespace qmv
