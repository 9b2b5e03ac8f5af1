"""The smallest DOCX package the command tests need: plain paragraphs, or
(paragraph properties, text) pairs such as ('<w:outlineLvl w:val="0"/>', 'Title')."""
import zipfile

_TYPES = ('<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
          '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
          '<Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" '
          'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>')
_RELS = '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
_OFFICE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"


def package(path, document, parts=()):
    """A DOCX package of the main part DOCUMENT (its whole XML) and PARTS:
    (name in word/, relationship type, content type, XML) each; a part whose
    XML is None has its relationship only, pointing at a part that is not
    there."""
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("[Content_Types].xml", _TYPES + "".join(
            f'<Override PartName="/word/{name}" ContentType="{ctype}"/>'
            for name, _, ctype, xml in parts if xml is not None and ctype) + "</Types>")
        z.writestr("_rels/.rels", _RELS + f'<Relationship Id="rId1" Type="{_OFFICE}officeDocument" '
                   'Target="word/document.xml"/></Relationships>')
        if parts:
            z.writestr("word/_rels/document.xml.rels", _RELS + "".join(
                f'<Relationship Id="rIdP{i}" Type="{_OFFICE}{rel}" Target="{name}"/>'
                for i, (name, rel, _, _) in enumerate(parts)) + "</Relationships>")
            for name, _, _, xml in parts:
                if xml is not None:
                    z.writestr("word/" + name, xml)
        z.writestr("word/document.xml", document)


def docx(path, paragraphs, title=None, lang=None):
    """A small DOCX package of plain paragraphs, with a title in its core
    properties and a default language (a w:lang in the style sheet's
    document defaults) when given. A paragraph given as a list is its runs,
    each a text or a pair (run properties, text)."""
    def run(r):
        rpr, text = r if isinstance(r, tuple) else ("", r)
        return f'<w:r><w:rPr>{rpr}</w:rPr><w:t xml:space="preserve">{text}</w:t></w:r>'

    def para(p):
        if isinstance(p, list):
            return "<w:p>" + "".join(run(r) for r in p) + "</w:p>"
        ppr, text = p if isinstance(p, tuple) else ("", p)
        return f"<w:p><w:pPr>{ppr}</w:pPr><w:r><w:t>{text}</w:t></w:r></w:p>"
    body = "".join(para(p) for p in paragraphs)
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   + ('<Override PartName="/docProps/core.xml" '
                      'ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>' if title else '')
                   + ('<Override PartName="/word/styles.xml" ContentType="application/'
                      'vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>' if lang else '')
                   + '<Override PartName="/word/document.xml" '
                   'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
                   '</Types>')
        z.writestr("_rels/.rels",
                   '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                   'relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/'
                   '2006/relationships/officeDocument" Target="word/document.xml"/>'
                   + ('<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/'
                      'metadata/core-properties" Target="docProps/core.xml"/>' if title else '')
                   + '</Relationships>')
        if title:
            z.writestr("docProps/core.xml",
                       '<?xml version="1.0"?><cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/'
                       'package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/">'
                       f'<dc:title>{title}</dc:title></cp:coreProperties>')
        if lang:
            z.writestr("word/_rels/document.xml.rels",
                       '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                       'relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/'
                       'officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>')
            z.writestr("word/styles.xml",
                       '<?xml version="1.0"?><w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/'
                       '2006/main"><w:docDefaults><w:rPrDefault><w:rPr>'
                       f'<w:lang w:val="{lang}"/></w:rPr></w:rPrDefault></w:docDefaults></w:styles>')
        z.writestr("word/document.xml",
                   '<?xml version="1.0"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/'
                   f'2006/main"><w:body>{body}</w:body></w:document>')
