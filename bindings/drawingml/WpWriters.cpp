/*
 * Writes the two frame elements with the declaration of their own namespace, by putting the
 * declaration on the writer first and then letting the object write its element.
 */
#include "bindings/drawingml/WpWriters.h"

#include "bindings/drawingml/WpDrawing.h"

namespace qmv::wp {

void WpWriteGraphic(const TCT_GraphicalObject& aGraphic, TBndWriteXML& aWriter, const UString& aName) {
  // Must precede WriteElement: attributes are collected by the writer and go on the tag opened
  // next.
  aWriter.AddAttribute(u"xmlns:a", u"http://schemas.openxmlformats.org/drawingml/2006/main");
  aGraphic.WriteElement(aWriter, aName);
}

void WpWritePicture(const dml::TCT_DrwPicture& aPicture, TBndWriteXML& aWriter, const UString& aName) {
  aWriter.AddAttribute(u"xmlns:pic", u"http://schemas.openxmlformats.org/drawingml/2006/picture");
  aPicture.WriteElement(aWriter, aName);
}

}  // namespace qmv::wp
