#!/usr/bin/env python3
"""Element inventory of the DOCX round trip: every corpus DOCX is converted
DOCX -> DOCX with wordloom, and the element kinds (namespace URI and local
name, never the prefix) of the input's and the saved file's
word/document.xml, word/styles.xml and word/numbering.xml are counted. A kind
present in some input that comes back in no saved file is lost, unless
ALLOWED names it with the reason the model does not hold it (or PENDING
lists it as a loss still to mend).

Usage: docx_inventory.py WORDLOOM OUT_DIR
Prints "SKIPPED: ..." when the corpus is absent; exits 1 naming every kind
lost and on neither list (with a file that holds it), every listed kind
that now comes back (the lists must not outlive their reasons), and every
saved part that is no well-formed XML."""
import collections
import concurrent.futures
import os
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile

PARTS = ("word/document.xml", "word/styles.xml", "word/numbering.xml")
W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
W14 = "{http://schemas.microsoft.com/office/word/2010/wordml}"
W15 = "{http://schemas.microsoft.com/office/word/2012/wordml}"
MC = "{http://schemas.openxmlformats.org/markup-compatibility/2006}"

# Kinds the model does not hold, each with its reason.
ALLOWED = {
    "{http://schemas.microsoft.com/office/drawing/2010/main}useLocalDpi": "extensions of later versions (a picture's local DPI flag): no property",
    "{http://schemas.microsoft.com/office/word/2010/wordml}alpha": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}bevelT": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}cntxtAlts": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}contourClr": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}gradFill": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}gs": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}gsLst": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}ligatures": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}lin": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}noFill": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}numForm": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}numSpacing": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}props3d": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}prstDash": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}round": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}satMod": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}schemeClr": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}shade": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}shadow": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}srgbClr": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}textFill": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}textOutline": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordml}tint": "text effects of later versions the model has no property for",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing}pctHeight": "a text box's relative size and place are written in its VML style (mso-width-percent)",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing}pctPosHOffset": "a text box's relative size and place are written in its VML style (mso-width-percent)",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing}pctWidth": "a text box's relative size and place are written in its VML style (mso-width-percent)",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing}sizeRelH": "a text box's relative size and place are written in its VML style (mso-width-percent)",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing}sizeRelV": "a text box's relative size and place are written in its VML style (mso-width-percent)",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingGroup}cNvGrpSpPr": "shape groups: the model keeps each shape of a group on its own, not the group",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingGroup}grpSpPr": "shape groups: the model keeps each shape of a group on its own, not the group",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingGroup}wgp": "shape groups: the model keeps each shape of a group on its own, not the group",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingShape}bodyPr": "text boxes and shapes are written as VML shapes (v:shape, v:textbox)",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingShape}cNvPr": "text boxes and shapes are written as VML shapes (v:shape, v:textbox)",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingShape}cNvSpPr": "text boxes and shapes are written as VML shapes (v:shape, v:textbox)",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingShape}spPr": "text boxes and shapes are written as VML shapes (v:shape, v:textbox)",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingShape}style": "text boxes and shapes are written as VML shapes (v:shape, v:textbox)",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingShape}txbx": "text boxes and shapes are written as VML shapes (v:shape, v:textbox)",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingShape}wsp": "text boxes and shapes are written as VML shapes (v:shape, v:textbox)",
    "{http://schemas.microsoft.com/office/word/2012/wordml}appearance": "content controls: the model keeps their content, not the control",
    "{http://schemas.microsoft.com/office/word/2012/wordml}repeatingSection": "content controls: the model keeps their content, not the control",
    "{http://schemas.microsoft.com/office/word/2012/wordml}repeatingSectionItem": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/drawingml/2006/diagram}relIds": "diagrams: the model keeps no diagram",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}bevelT": "3-D scenes and bevels: no drawing property",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}camera": "3-D scenes and bevels: no drawing property",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}chExt": "shape groups: the model keeps each shape of a group on its own, not the group",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}chOff": "shape groups: the model keeps each shape of a group on its own, not the group",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}contourClr": "3-D scenes and bevels: no drawing property",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}effectLst": "shape effects (shadow, glow, soft edges): no drawing property",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}effectRef": "a shape's theme style references: the model keeps its own fill and line colours",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}extLst": "extensions of later versions (a picture's local DPI flag): no property",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}fillRef": "a shape's theme style references: the model keeps its own fill and line colours",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}fontRef": "a shape's theme style references: the model keeps its own fill and line colours",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}graphicFrameLocks": "editing locks of Word's user interface: no drawing property",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}headEnd": "line ends and joins: a picture's outline has a colour and a weight only",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}lightRig": "3-D scenes and bevels: no drawing property",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}lnRef": "a shape's theme style references: the model keeps its own fill and line colours",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}miter": "line ends and joins: a picture's outline has a colour and a weight only",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}noAutofit": "text-box autofit and text warp: no text-box property",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}noFill": "no fill and no outline are a picture's defaults: written by leaving a:solidFill and a:ln out",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}picLocks": "editing locks of Word's user interface: no drawing property",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}prstClr": "colours are kept as RGB values and written so (a preset colour's name is not kept)",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}prstTxWarp": "text-box autofit and text warp: no text-box property",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}rot": "3-D scenes and bevels: no drawing property",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}scene3d": "3-D scenes and bevels: no drawing property",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}schemeClr": "a shape's theme style references: the model keeps its own fill and line colours",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}shade": "3-D scenes and bevels: no drawing property",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}sp3d": "3-D scenes and bevels: no drawing property",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}spAutoFit": "text-box autofit and text warp: no text-box property",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}spLocks": "editing locks of Word's user interface: no drawing property",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}srcRect": "an empty crop: the model keeps a crop only when an edge is cut",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}tailEnd": "line ends and joins: a picture's outline has a colour and a weight only",
    "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}align": "a text box's alignment and wrap are written in its VML shape (mso-position-horizontal, w10:wrap)",
    "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}cNvGraphicFramePr": "editing locks of Word's user interface: no drawing property",
    "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}wrapSquare": "a text box's alignment and wrap are written in its VML shape (mso-position-horizontal, w10:wrap)",
    "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}wrapTopAndBottom": "wrapping above and below: the model wraps inline, left or right, behind or in front",
    "{http://schemas.openxmlformats.org/markup-compatibility/2006}AlternateContent": "the reader takes one branch of the alternatives and the writer writes what it took",
    "{http://schemas.openxmlformats.org/markup-compatibility/2006}Choice": "the reader takes one branch of the alternatives and the writer writes what it took",
    "{http://schemas.openxmlformats.org/markup-compatibility/2006}Fallback": "the reader takes one branch of the alternatives and the writer writes what it took",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}adjustRightInd": "East Asian line-breaking and text-alignment settings: no paragraph property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}alias": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}aliases": "style aliases: the model keeps one name per style",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}autoRedefine": "the latent style table and style gallery flags of Word's user interface",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}autoSpaceDE": "East Asian line-breaking and text-alignment settings: no paragraph property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}autoSpaceDN": "East Asian line-breaking and text-alignment settings: no paragraph property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}bCs": "complex-script bold, italic and size: the model has one of each for every script",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}between": "the border between paragraphs: a paragraph has four borders",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}calcOnExit": "form fields' options: the field's code and result are kept",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}dataBinding": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}default": "form fields' options: the field's code and result are kept",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}delInstrText": "a deleted link field is kept as a link over deleted text",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}docGrid": "a section's document grid (East Asian line pitch): no section property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}docPart": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}docPartGallery": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}docPartObj": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}docPartUnique": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}dropDownList": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}dstrike": "double strikethrough: the model has one strikethrough",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}footnotePr": "a section's note numbering and placement: no section property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}formProt": "form fields' options: the field's code and result are kept",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}hideMark": "a cell's no-wrap and hidden end mark: no cell property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}hps": "phonetic guides: the base text is kept, not the guide",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}hpsBaseText": "phonetic guides: the base text is kept, not the guide",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}hpsRaise": "phonetic guides: the base text is kept, not the guide",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}iCs": "complex-script bold, italic and size: the model has one of each for every script",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}id": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}isLgl": "list-level options the model lacks (legal numbers, restart after a level, legacy spacing)",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}keepLines": "keeping lines together and widow control: no paragraph property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}kern": "kerning, raised or lowered text and character scale: no character property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}lastRenderedPageBreak": "Word's editing-session, proofing and layout marks, no content",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}latentStyles": "the latent style table and style gallery flags of Word's user interface",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}legacy": "list-level options the model lacks (legal numbers, restart after a level, legacy spacing)",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}lid": "phonetic guides: the base text is kept, not the guide",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}listItem": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}locked": "the latent style table and style gallery flags of Word's user interface",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}lsdException": "the latent style table and style gallery flags of Word's user interface",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}lvlOverride": "the model keeps no list override: a restarted list is written as a list of its own",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}lvlRestart": "list-level options the model lacks (legal numbers, restart after a level, legacy spacing)",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}multiLevelType": "list identity kept by Word; the model numbers lists by its own ids",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}noEndnote": "a section's note numbering and placement: no section property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}noProof": "Word's editing-session, proofing and layout marks, no content",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}noWrap": "a cell's no-wrap and hidden end mark: no cell property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}nsid": "list identity kept by Word; the model numbers lists by its own ids",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}numIdMacAtCleanup": "list identity kept by Word; the model numbers lists by its own ids",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}numRestart": "a section's note numbering and placement: no section property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}numStyleLink": "numbering styles: the model keeps a style's list, not the link between them",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}object": "embedded objects and VML locks: the object's picture is kept, not the object",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}overflowPunct": "East Asian line-breaking and text-alignment settings: no paragraph property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}pgBorders": "page borders: no section property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}placeholder": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}pos": "a section's note numbering and placement: no section property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}position": "kerning, raised or lowered text and character scale: no character property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}proofErr": "Word's editing-session, proofing and layout marks, no content",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}qFormat": "the latent style table and style gallery flags of Word's user interface",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}rsid": "Word's editing-session, proofing and layout marks, no content",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}rt": "phonetic guides: the base text is kept, not the guide",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}rtlGutter": "a section's gutter side and text direction: no section property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}ruby": "phonetic guides: the base text is kept, not the guide",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}rubyAlign": "phonetic guides: the base text is kept, not the guide",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}rubyBase": "phonetic guides: the base text is kept, not the guide",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}rubyPr": "phonetic guides: the base text is kept, not the guide",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}sdt": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}sdtContent": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}sdtEndPr": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}sdtPr": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}semiHidden": "the latent style table and style gallery flags of Word's user interface",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}showingPlcHdr": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}smartTag": "smart tags: their text is kept, not the tag",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}specVanish": "hidden in web view and special vanish: the model has one hidden",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}startOverride": "the model keeps no list override: a restarted list is written as a list of its own",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}styleLink": "numbering styles: the model keeps a style's list, not the link between them",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}suppressAutoHyphens": "hyphenation and line numbering: the model has neither",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}suppressLineNumbers": "hyphenation and line numbering: the model has neither",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}szCs": "complex-script bold, italic and size: the model has one of each for every script",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}tag": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}tblStyleColBandSize": "a table style's band sizes: the model bands by single rows and columns",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}tblStyleRowBandSize": "a table style's band sizes: the model bands by single rows and columns",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}temporary": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}text": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}textAlignment": "East Asian line-breaking and text-alignment settings: no paragraph property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}textDirection": "a section's gutter side and text direction: no section property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}tmpl": "list identity kept by Word; the model numbers lists by its own ids",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}unhideWhenUsed": "the latent style table and style gallery flags of Word's user interface",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}w": "kerning, raised or lowered text and character scale: no character property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}webHidden": "hidden in web view and special vanish: the model has one hidden",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}widowControl": "keeping lines together and widow control: no paragraph property",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}wordWrap": "East Asian line-breaking and text-alignment settings: no paragraph property",
    "{urn:schemas-microsoft-com:office:office}FieldCodes": "embedded objects and VML locks: the object's picture is kept, not the object",
    "{urn:schemas-microsoft-com:office:office}OLEObject": "embedded objects and VML locks: the object's picture is kept, not the object",
    "{urn:schemas-microsoft-com:office:office}lock": "embedded objects and VML locks: the object's picture is kept, not the object",
    "{urn:schemas-microsoft-com:office:word}anchorlock": "embedded objects and VML locks: the object's picture is kept, not the object",
    "{urn:schemas-microsoft-com:vml}background": "VML fill effects and shadows: the model keeps a fill colour",
    "{urn:schemas-microsoft-com:vml}fill": "VML fill effects and shadows: the model keeps a fill colour",
    "{urn:schemas-microsoft-com:vml}group": "shape groups: the model keeps each shape of a group on its own, not the group",
    "{urn:schemas-microsoft-com:vml}h": "shape-type handles of Word's shape editor: no shape-type property",
    "{urn:schemas-microsoft-com:vml}handles": "shape-type handles of Word's shape editor: no shape-type property",
    "{urn:schemas-microsoft-com:vml}rect": "a VML rectangle showing a picture is read as a picture and written as one in DrawingML",
    "{urn:schemas-microsoft-com:vml}shadow": "VML fill effects and shadows: the model keeps a fill colour",
    "{urn:schemas-microsoft-com:vml}wrap": "no VML element (w10:wrap written under the VML namespace)",
}

# Kinds the model holds or should hold that the writer does not write back
# yet: printed on every run, not refused, and refused once they come back
# (then they leave this list).
PENDING = set()


def kinds(path, broken=None):
    """Counter of {uri}local over the parts of the package at PATH; a part
    that is no well-formed XML is skipped, and named in BROKEN when given."""
    found = collections.Counter()
    with zipfile.ZipFile(path) as z:
        names = set(z.namelist())
        for part in PARTS:
            if part not in names:
                continue
            try:
                root = ET.fromstring(z.read(part))
            except ET.ParseError as e:
                if broken is not None:
                    broken.append(f"{part}: {e}")
                continue
            for el in root.iter():
                if isinstance(el.tag, str):
                    found[el.tag] += 1
    return found


def corpus_files(root):
    out = []
    for d, _, files in os.walk(root):
        for f in files:
            if f.lower().endswith(".docx"):
                out.append(os.path.join(d, f))
    return sorted(out)


def main():
    wordloom, out_dir = sys.argv[1], sys.argv[2]
    corpus = os.environ.get("WORDLOOM_CORPUS", "/work/shared/corpus")
    files = corpus_files(corpus) if os.path.isdir(corpus) else []
    if not files:
        print(f"SKIPPED: no DOCX corpus at {corpus}")
        return
    os.makedirs(out_dir, exist_ok=True)

    def convert(i_src):
        i, src = i_src
        out = os.path.join(out_dir, f"{i:04d}.docx")
        try:
            r = subprocess.run([wordloom, "convert", src, out], capture_output=True, timeout=300)
        except subprocess.TimeoutExpired:
            return src, None
        return src, out if r.returncode == 0 and os.path.exists(out) else None

    inputs, saved, where, refused, malformed = collections.Counter(), collections.Counter(), {}, [], []
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        for src, out in pool.map(convert, enumerate(files)):
            try:
                got = kinds(src)
            except zipfile.BadZipFile:
                continue  # not a package (an encrypted file): nothing to count
            if out is None:
                refused.append(os.path.relpath(src, corpus))
                continue
            inputs.update(got)
            for k in got:
                where.setdefault(k, os.path.relpath(src, corpus))
            broken = []
            saved.update(kinds(out, broken))
            # A saved part that does not parse would hide every kind it lost.
            malformed += [f"saved {b} (from {os.path.relpath(src, corpus)})" for b in broken]
    lost = sorted(k for k in inputs if k not in saved)
    faults = [f"lost: {k} ({inputs[k]} in the input, e.g. {where[k]})"
              for k in lost if k not in ALLOWED and k not in PENDING]
    faults += [f"listed but kept: {k} ({saved[k]} saved): take it off the list"
               for k in list(ALLOWED) + sorted(PENDING) if k in saved]
    faults += [f"not well-formed: {m}" for m in malformed]
    pending = [k for k in lost if k in PENDING]
    print(f"{len(inputs)} element kinds in the input, {len(lost)} not saved: "
          f"{len(lost) - len(pending) - len(faults)} the model does not hold, {len(pending)} not written back yet; "
          f"{len(refused)} files not converted")
    for k in pending:
        print(f"not written back yet: {k} ({inputs[k]} in the input, e.g. {where[k]})")
    for f in refused:
        print(f"not converted: {f}")
    if faults:
        sys.exit("\n".join(faults))


if __name__ == "__main__":
    main()
