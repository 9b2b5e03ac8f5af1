#pragma once
// Writers of the drawing binding's graphic frame: a:graphic and pic:pic carry
// the declaration of their own namespace, as office suites write them, so a
// picture block reads the same wherever it is pasted.
#include "platform/text/QMVString.h"
#include "xml/BndWriteXML.h"

namespace qmv::dml {
class TCT_DrwPicture;
}  // namespace qmv::dml

namespace qmv::wp {
class TCT_GraphicalObject;
void WpWriteGraphic(const TCT_GraphicalObject& aGraphic, TBndWriteXML& aWriter, const UString& aName);
void WpWritePicture(const dml::TCT_DrwPicture& aPicture, TBndWriteXML& aWriter, const UString& aName);
}  // namespace qmv::wp
