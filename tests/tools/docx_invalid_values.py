#!/usr/bin/env python3
"""Run properties whose required value is none of its type's values: the DOCX
reader reports each (with its row) and leaves the element out, so the saved
document holds none of them; a valid one beside them is kept. An optional
attribute that is no value of its type is reported and left out.

Usage: docx_invalid_values.py WORDLOOM DIR"""
import os
import subprocess
import sys
import zipfile

sys.dont_write_bytecode = True  # nothing is written beside the sources
import small_docx  # noqa: E402

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"

# (run properties on row 3, warning expected or None, element the saved run must not hold, must hold)
CASES = [
    ('<w:color w:val="zz"/>', 'Row 3: Unknown Value "w:val=zz"', "<w:color", None),
    ('<w:color w:val="zz" w:themeColor="accent1"/>', 'Row 3: Unknown Value "w:val=zz"', "<w:color", None),
    ('<w:sz w:val="abc"/>', 'Row 3: Unknown Value "w:val=abc"', "<w:sz ", None),
    ('<w:highlight w:val="nope"/>', 'Row 3: Unknown Value "w:val=nope"', "<w:highlight", None),
    ('<w:color w:val="ff0000"/><w:sz w:val="x1"/>', 'Row 3: Unknown Value "w:val=x1"', "<w:sz ",
     '<w:color w:val="FF0000"'),
    ('<w:color w:val="00ff00"/>', None, None, '<w:color w:val="00FF00"'),
    # A hexadecimal attribute that is no number is reported too (it read as 0).
    ('<w:color w:val="ff0000" w:themeColor="accent1" w:themeTint="zz"/>', 'Row 3: Unknown Value "w:themeTint=zz"',
     None, '<w:color w:val="FF0000"'),
    ('<w:color w:val="ff0000" w:themeColor="accent1" w:themeShade="-1"/>', 'Row 3: Unknown Value "w:themeShade=-1"',
     None, '<w:color w:val="FF0000"'),
]


def package(path, rpr):
    small_docx.package(path, f'<?xml version="1.0" encoding="UTF-8"?>\n<w:document xmlns:w="{W}">\n'
                       f'<w:body><w:p><w:r><w:rPr>{rpr}</w:rPr><w:t>kept</w:t></w:r></w:p></w:body></w:document>')


def main():
    wordloom, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    faults = []
    for i, (rpr, warning, absent, present) in enumerate(CASES):
        src, out = os.path.join(folder, f"in{i}.docx"), os.path.join(folder, f"out{i}.docx")
        package(src, rpr)
        r = subprocess.run([wordloom, "convert", src, out], capture_output=True, text=True, timeout=60)
        if r.returncode != 0:
            faults.append(f"{rpr}: exit {r.returncode}\n{r.stderr}")
            continue
        if warning and warning not in r.stderr:
            faults.append(f"{rpr}: stderr lacks '{warning}':\n{r.stderr}")
        if not warning and "warning:" in r.stderr:
            faults.append(f"{rpr}: warned:\n{r.stderr}")
        with zipfile.ZipFile(out) as z:
            saved = z.read("word/document.xml").decode("utf-8")
        run = saved[saved.find("<w:r>"):saved.find("</w:r>")]
        if absent and absent in run:
            faults.append(f"{rpr}: the saved run holds {absent}: {run}")
        if present and present not in run:
            faults.append(f"{rpr}: the saved run lacks {present}: {run}")
        if "kept" not in run:
            faults.append(f"{rpr}: the text is lost: {saved}")
    if faults:
        sys.exit("\n".join(faults))


if __name__ == "__main__":
    main()
