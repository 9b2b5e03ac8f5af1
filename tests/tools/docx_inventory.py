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
lost and on neither list (with a file that holds it), and every listed kind
that now comes back (the lists must not outlive their reasons)."""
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
    "{http://schemas.microsoft.com/office/word/2012/wordml}appearance": "content controls: the model keeps their content, not the control",
    "{http://schemas.microsoft.com/office/word/2012/wordml}repeatingSection": "content controls: the model keeps their content, not the control",
    "{http://schemas.microsoft.com/office/word/2012/wordml}repeatingSectionItem": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/markup-compatibility/2006}AlternateContent": "the reader takes one branch of the alternatives and the writer writes what it took",
    "{http://schemas.openxmlformats.org/markup-compatibility/2006}Choice": "the reader takes one branch of the alternatives and the writer writes what it took",
    "{http://schemas.openxmlformats.org/markup-compatibility/2006}Fallback": "the reader takes one branch of the alternatives and the writer writes what it took",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}alias": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}autoRedefine": "the latent style table and style gallery flags of Word's user interface",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}calcOnExit": "form fields' options: the field's code and result are kept",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}dataBinding": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}default": "form fields' options: the field's code and result are kept",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}docPart": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}docPartGallery": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}docPartObj": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}docPartUnique": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}dropDownList": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}formProt": "form fields' options: the field's code and result are kept",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}hps": "phonetic guides: the base text is kept, not the guide",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}hpsBaseText": "phonetic guides: the base text is kept, not the guide",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}hpsRaise": "phonetic guides: the base text is kept, not the guide",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}id": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}lastRenderedPageBreak": "Word's editing-session, proofing and layout marks, no content",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}latentStyles": "the latent style table and style gallery flags of Word's user interface",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}lid": "phonetic guides: the base text is kept, not the guide",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}listItem": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}locked": "the latent style table and style gallery flags of Word's user interface",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}lsdException": "the latent style table and style gallery flags of Word's user interface",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}multiLevelType": "list identity kept by Word; the model numbers lists by its own ids",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}noProof": "Word's editing-session, proofing and layout marks, no content",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}nsid": "list identity kept by Word; the model numbers lists by its own ids",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}numIdMacAtCleanup": "list identity kept by Word; the model numbers lists by its own ids",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}placeholder": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}proofErr": "Word's editing-session, proofing and layout marks, no content",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}qFormat": "the latent style table and style gallery flags of Word's user interface",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}rsid": "Word's editing-session, proofing and layout marks, no content",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}rt": "phonetic guides: the base text is kept, not the guide",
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
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}tag": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}temporary": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}text": "content controls: the model keeps their content, not the control",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}tmpl": "list identity kept by Word; the model numbers lists by its own ids",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}unhideWhenUsed": "the latent style table and style gallery flags of Word's user interface",
    "{urn:schemas-microsoft-com:office:office}FieldCodes": "embedded objects and VML locks: the object's picture is kept, not the object",
    "{urn:schemas-microsoft-com:office:office}OLEObject": "embedded objects and VML locks: the object's picture is kept, not the object",
    "{urn:schemas-microsoft-com:office:office}lock": "embedded objects and VML locks: the object's picture is kept, not the object",
    "{urn:schemas-microsoft-com:office:word}anchorlock": "embedded objects and VML locks: the object's picture is kept, not the object",
}

# Kinds the model holds or should hold that the writer does not write back
# yet: printed on every run, not refused, and refused once they come back
# (then they leave this list).
PENDING = {
    "{http://schemas.microsoft.com/office/drawing/2010/main}useLocalDpi",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing}pctHeight",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing}pctPosHOffset",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing}pctWidth",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing}sizeRelH",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing}sizeRelV",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingGroup}cNvGrpSpPr",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingGroup}grpSpPr",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingGroup}wgp",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingShape}bodyPr",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingShape}cNvPr",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingShape}cNvSpPr",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingShape}spPr",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingShape}style",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingShape}txbx",
    "{http://schemas.microsoft.com/office/word/2010/wordprocessingShape}wsp",
    "{http://schemas.openxmlformats.org/drawingml/2006/diagram}relIds",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}bevelT",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}camera",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}chExt",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}chOff",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}contourClr",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}effectLst",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}effectRef",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}extLst",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}fillRef",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}fontRef",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}graphicFrameLocks",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}headEnd",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}hlinkClick",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}lightRig",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}lnRef",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}miter",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}noAutofit",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}noFill",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}picLocks",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}prstClr",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}prstTxWarp",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}rot",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}scene3d",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}schemeClr",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}shade",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}sp3d",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}spAutoFit",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}spLocks",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}srcRect",
    "{http://schemas.openxmlformats.org/drawingml/2006/main}tailEnd",
    "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}align",
    "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}cNvGraphicFramePr",
    "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}wrapSquare",
    "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}wrapTopAndBottom",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}adjustRightInd",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}aliases",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}autoSpaceDE",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}autoSpaceDN",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}bCs",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}between",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}delInstrText",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}docGrid",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}dstrike",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}footnotePr",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}hideMark",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}iCs",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}isLgl",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}keepLines",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}kern",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}legacy",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}lvlOverride",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}lvlPicBulletId",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}lvlRestart",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}noEndnote",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}noWrap",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}numPicBullet",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}numRestart",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}numStyleLink",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}object",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}overflowPunct",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}pgBorders",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}pos",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}position",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}rtlGutter",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}specVanish",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}startOverride",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}styleLink",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}suppressAutoHyphens",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}suppressLineNumbers",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}szCs",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}tblStyleColBandSize",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}tblStyleRowBandSize",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}textAlignment",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}textDirection",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}w",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}webHidden",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}widowControl",
    "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}wordWrap",
    "{urn:schemas-microsoft-com:vml}background",
    "{urn:schemas-microsoft-com:vml}fill",
    "{urn:schemas-microsoft-com:vml}group",
    "{urn:schemas-microsoft-com:vml}h",
    "{urn:schemas-microsoft-com:vml}handles",
    "{urn:schemas-microsoft-com:vml}imagedata",
    "{urn:schemas-microsoft-com:vml}rect",
    "{urn:schemas-microsoft-com:vml}shadow",
    "{urn:schemas-microsoft-com:vml}wrap",
}


def kinds(path):
    """Counter of {uri}local over the parts of the package at PATH."""
    found = collections.Counter()
    with zipfile.ZipFile(path) as z:
        names = set(z.namelist())
        for part in PARTS:
            if part not in names:
                continue
            try:
                root = ET.fromstring(z.read(part))
            except ET.ParseError:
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

    inputs, saved, where, refused = collections.Counter(), collections.Counter(), {}, []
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
            saved.update(kinds(out))
    lost = sorted(k for k in inputs if k not in saved)
    faults = [f"lost: {k} ({inputs[k]} in the input, e.g. {where[k]})"
              for k in lost if k not in ALLOWED and k not in PENDING]
    faults += [f"listed but kept: {k} ({saved[k]} saved): take it off the list"
               for k in list(ALLOWED) + sorted(PENDING) if k in saved]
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
