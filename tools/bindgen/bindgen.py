#!/usr/bin/env python3
"""Generates schema-binding classes from a table file (format: docs/bindings.md).

    bindgen.py TABLE OUTDIR

writes OUTDIR/<unit>.h and OUTDIR/<unit>.cpp. Only the Python standard library
is used; CMake runs this at build time and the output is never committed.
Errors in a table stop the build with "TABLE:LINE: message".
"""
import os
import copy
import re
import sys

KINDS = {
    # kind: (C++ type, not-set value, is-set test, read expression, write expression)
    "string": ("UString", "UString()", "!{f}.empty()", "{v}", "{f}"),
    "int": ("int32_t", "2147483632", "{f} != {d}", "XmlStrToIntDef({v}, 0)", "XmlIntToStr({f})"),
    "hex": ("int32_t", "-16", "{f} != {d}", "XmlStrHexToIntDef({v}, 0)",
            "XmlIntToHexStr(static_cast<uint32_t>({f}))"),
    # hexBinary of a fixed length (ST_UcharHexNumber, ST_ShortHexNumber, ST_LongHexNumber): written
    # with exactly that many digits, as the schema requires.
    "hex2": ("int32_t", "-16", "{f} != {d}", "", "XmlIntToHexStr(static_cast<uint32_t>({f}), 2)"),
    "hex4": ("int32_t", "-16", "{f} != {d}", "", "XmlIntToHexStr(static_cast<uint32_t>({f}), 4)"),
    "hex8": ("int32_t", "-16", "{f} != {d}", "", "XmlIntToHexStr(static_cast<uint32_t>({f}), 8)"),
    "bool": ("uint8_t", "2", "{f} != {d}", "static_cast<uint8_t>(XmlStrToBoolDef({v}, {bd}))",
             "XmlBoolToStr({f} != 0)"),
    "double": ("double", "std::numeric_limits<double>::quiet_NaN()", "!std::isnan({f})",
               "XmlStrToFloat({v})", "XmlFloatToStr({f})"),
    # Lengths held as an integer of their unit (twentieths or halves of a point) that may also be
    # given as a universal measure ("1in", "2.5cm", "12pt"): read converted, written as the number.
    # They need bindings/wordml/WmlUnions.h (BndStrToMeasure).
    "twips": ("int32_t", "2147483632", "{f} != {d}", "", "XmlIntToStr({f})"),
    "hps": ("int32_t", "2147483632", "{f} != {d}", "", "XmlIntToStr({f})"),
}

# Units of the measure kinds in one inch.
MEASURE_PER_INCH = {"twips": 1440, "hps": 144}


class TableError(Exception):
    pass


class Attr:
    def __init__(self, field, name, kind, enum, required, default):
        self.field, self.name, self.kind, self.enum = field, name, kind, enum
        self.required, self.default = required, default
        self.init = None  # value after construction when it differs from the not-set value
        self.omit = None


class Child:
    def __init__(self, slot, field, name, cls, eager):
        self.slot, self.field, self.name, self.cls, self.eager = slot, field, name, cls, eager
        self.writer = None   # a free function that writes the child instead of the standard leaf form
        self.always = False  # written (empty) also when absent or not assigned
        self.get = False     # Create_ returns the present child (get-or-create) instead of replacing it


class Class:
    def __init__(self, name, line):
        self.name, self.line = name, line
        self.attrs, self.children, self.groups = [], [], []
        self.content = None
        self.rootattrs = None
        self.write_order = None
        self.is_group = False
        self.elements = None
        self.attributes = None
        self.methods = []  # hand-written member declarations
        self.ordered = None  # (field, [(element, class)]) document-ordered mixed content
        self.ordered_sets = []
        self.verbatim = False  # unknown elements of the ordered content are kept as they stand
        self.preserve = None  # the xml:space field written "preserve" when the text needs it
        self.members = []  # ("child", Child) / ("group", (field, class)) in declaration order
        self.keep = None  # field of the kept unknown elements
        self.closewith = None
        self.choice = False
        self.quiet = False  # kept unknown elements are not reported (extension content)


class Unit:
    def __init__(self):
        self.name = None
        self.namespace = "qmv"
        self.includes = []
        self.registry = ("shared", None)
        self.enums = {}  # name -> (prefix, [values], line)
        self.enum_order = []
        self.classes = {}
        self.class_order = []
        self.documents = []  # (name, root class, package flag, [(accessor, field)])
        self.namespaced = False  # names are prefix:local, matched within their resolved namespace
        self.unions = set()
        self.aliases = {}  # enum -> [(text, value text)]
        self.enum_idents = {}
        self.uses = []  # units whose headers this one includes
        self.itemsets = {}  # name -> [(element, class)]
        self.understood = []
        self.external = set()  # enums and classes of used tables: known, not generated here
        self.foreign = {}  # used enum or class of another C++ namespace -> that namespace
        self.attrsets = {}  # name -> [Attr]: attributes several classes share


IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
XMLNAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_.:-]*$")


def ident(tok, what):
    if not IDENT.match(tok):
        raise TableError("bad %s %r" % (what, tok))
    return tok


def parse(path):
    unit = Unit()
    cls = None
    doc = None
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for no, raw in enumerate(lines, 1):
        text = raw.split("#", 1)[0].strip()
        if not text:
            continue
        tok = text.split()
        key, args = tok[0], tok[1:]
        try:
            if key in ("unit", "namespace", "include", "registry", "enum", "class", "group", "document",
                       "namespaces", "union", "use", "itemset", "understood", "external", "attrset"):
                cls, doc = None, None  # a new section ends the class or document above
            if key == "unit":
                unit.name = ident(args[0], "unit name")
            elif key == "namespace":
                if not re.match(r"^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$", args[0]):
                    raise TableError("bad namespace %r" % args[0])
                unit.namespace = args[0]
            elif key == "include":
                if not re.match(r"^[A-Za-z0-9_/.]+\.h$", args[0]):
                    raise TableError("bad include %r" % args[0])
                unit.includes.append(args[0])
            elif key == "registry":
                if args[0] == "shared" and len(args) == 1:
                    unit.registry = ("shared", None)
                elif args[0] == "own" and len(args) == 2:
                    unit.registry = ("own", ident(args[1], "registry function"))
                else:
                    raise TableError("registry is 'shared' or 'own NAME'")
            elif key == "enum":
                name, prefix = ident(args[0], "enum"), ident(args[1], "prefix")
                values, idents, aliases = [], [], []
                for tok in args[2:]:
                    if tok.startswith("~"):  # ~text=value: another text read as that value
                        a, _, b = tok[1:].partition("=")
                        aliases.append((a, b))
                        continue
                    text, _, enumerator = tok.partition("/")
                    if not re.match(r"^[A-Za-z0-9_.-]+$", text):
                        raise TableError("bad enum text %r" % text)
                    values.append(text)
                    e = enumerator or prefix + text[:1].upper() + text[1:].replace("-", "_").replace(".", "_")
                    taken = {i for v in unit.enum_idents.values() for i in v} | set(idents)
                    if not enumerator and e in taken:
                        e += "1"  # a type sharing its key prefix with an earlier one (sttatCtr1)
                    idents.append(ident(e, "enum value"))
                if not values:
                    raise TableError("enum %s has no values" % name)
                if name in unit.enums:
                    raise TableError("enum %s declared twice" % name)
                if len(set(v.lower() for v in values)) != len(values):
                    raise TableError("enum %s repeats a value" % name)
                for a, b in aliases:
                    if b not in values or a.lower() in (v.lower() for v in values):
                        raise TableError("bad alias %s=%s of %s" % (a, b, name))
                unit.enums[name] = (prefix, values, no)
                unit.enum_idents[name] = idents
                unit.aliases[name] = aliases
                unit.enum_order.append(name)
            elif key == "use":  # the enums, unions and classes of another table, generated there
                other = parse(os.path.join(os.path.dirname(path), args[0]))
                unit.uses.append(other.name)
                # Names of a unit in another C++ namespace are brought in by using-declarations;
                # a class this unit declares itself later hides the used one of that name.
                def home(n):
                    return other.foreign.get(n, other.namespace)
                for e in other.enums:
                    unit.enums[e] = other.enums[e]
                    unit.enum_idents[e] = other.enum_idents[e]
                    unit.aliases[e] = other.aliases[e]
                    unit.external.add(e)
                    if home(e) != unit.namespace:
                        unit.foreign[e] = home(e)
                unit.unions |= other.unions
                unit.itemsets.update(other.itemsets)
                for n, c in other.classes.items():
                    unit.classes[n] = c
                    unit.external.add(n)
                    if home(n) != unit.namespace:
                        unit.foreign[n] = home(n)
            elif key == "itemset":  # a named list of 'item element CLASS' lines for ordered content
                cls = Class("itemset " + args[0], no)
                cls.ordered = ("", [])
                unit.itemsets[ident(args[0], "itemset")] = cls.ordered[1]
            elif key == "attrset":  # attrset NAME: then 'attr' lines that classes take with 'attrs NAME'
                name = ident(args[0], "attrset")
                if name in unit.attrsets:
                    raise TableError("attrset %s declared twice" % name)
                cls = Class("attrset " + name, no)
                unit.attrsets[name] = cls.attrs
            elif key == "attrs" and cls is not None and not cls.name.startswith("attrset "):
                name = ident(args[0], "attrset")
                if name not in unit.attrsets:
                    raise TableError("unknown attrset %s" % name)
                cls.attrs.extend(copy.copy(a) for a in unit.attrsets[name])
            elif key == "understood":  # namespaces whose mc:Choice branches the unit's documents take
                for a in args:
                    if a not in NS_ENUM:
                        raise TableError("unknown namespace prefix %r" % a)
                unit.understood = args
            elif key == "namespaces":
                if args != ["on"]:
                    raise TableError("namespaces takes 'on'")
                unit.namespaced = True
            elif key == "union":
                unit.unions.add(ident(args[0], "union"))
            elif key == "external":  # external TCT_X [group]: a hand-written class of an included header
                name = ident(args[0], "class")
                c = Class(name, no)
                c.is_group = "group" in args[1:]
                c.attrs = []
                unit.classes[name] = c
                unit.external.add(name)
            elif key in ("class", "group"):
                name = ident(args[0], "class")
                if name in unit.foreign:  # hides the used class of another namespace
                    del unit.foreign[name]
                    unit.external.discard(name)
                elif name in unit.classes:
                    raise TableError("class %s declared twice" % name)
                cls = Class(name, no)
                cls.is_group = key == "group"
                for opt in args[1:]:
                    if opt == "choice" and cls.is_group:
                        cls.choice = True  # one member at a time: creating one frees the others
                        continue
                    m = re.match(r"^(elements|attributes)=(\d+)$", opt)
                    if not m:
                        raise TableError("unknown class option %r" % opt)
                    setattr(cls, m.group(1), int(m.group(2)))
                unit.classes[name] = cls
                unit.class_order.append(name)
            elif key == "document":
                name, root = ident(args[0], "document"), ident(args[1], "root class")
                package = "package" in args[2:]
                doc = [name, root, package, []]
                unit.documents.append(doc)
            elif key == "accessor":
                if doc is None:
                    raise TableError("accessor outside a document")
                doc[3].append((ident(args[0], "accessor"), ident(args[1], "field")))
            else:
                if cls is None:
                    raise TableError("%r outside a class" % key)
                parse_member(cls, key, args)
        except IndexError:
            raise TableError("%s:%d: %r needs more fields" % (path, no, key))
        except TableError as e:
            raise TableError("%s:%d: %s" % (path, no, e))
    if unit.name is None:
        raise TableError("%s: no 'unit' line" % path)
    for c in unit.classes.values():
        if c.ordered and c.ordered_sets and c.name not in unit.external:
            for sname in c.ordered_sets:
                if sname not in unit.itemsets:
                    raise TableError("%s:%d: unknown itemset %s" % (path, c.line, sname))
                c.ordered[1].extend(unit.itemsets[sname])
            c.ordered_sets = []
    check(unit, path)
    return unit


def parse_member(cls, key, args):
    if key == "attr":
        field, name, kind = ident(args[0], "field"), args[1], args[2]
        if not XMLNAME.match(name):
            raise TableError("bad attribute name %r" % name)
        rest = args[3:]
        enum = None
        if kind in ("enum", "union"):
            enum, rest = ident(rest[0], kind), rest[1:]
        elif kind not in KINDS and kind != "date":
            raise TableError("unknown attribute kind %r" % kind)
        required, default, init, omit, ridfrom = False, None, None, None, None
        for opt in rest:
            if opt == "required":
                required = True
            elif opt.startswith("default="):
                default = opt[len("default="):]
            elif opt.startswith("init="):
                init = opt[len("init="):]
            elif opt.startswith("omit="):
                omit = opt[len("omit="):]
            elif opt.startswith("ridfrom="):
                ridfrom = ident(opt[len("ridfrom="):], "field")
            else:
                raise TableError("unknown attribute option %r" % opt)
        a = Attr(field, name, kind, enum if kind == "enum" else None, required, default)
        a.union = enum if kind == "union" else None
        a.init = init
        a.omit = omit  # a value that counts as set but is not written (it is what absence means)
        a.ridfrom = ridfrom  # an object field: while set, the owner's relationship id for it is written
        cls.attrs.append(a)
    elif key in ("child", "list"):
        field, name, item = ident(args[0], "field"), args[1], ident(args[2], "class")
        if not XMLNAME.match(name):
            raise TableError("bad element name %r" % name)
        opts = args[3:]
        ch = Child(key, field, name, item, "eager" in opts)
        for o in opts:
            if o.startswith("writer="):
                ch.writer = ident(o[len("writer="):], "writer")
            elif o == "always":
                ch.always = True
            elif o == "get":
                ch.get = True
            elif o != "eager":
                raise TableError("unknown child option %r" % o)
        cls.children.append(ch)
        cls.members.append(("child", ch))
    elif key == "contains":
        cls.groups.append((ident(args[0], "field"), ident(args[1], "group")))
        cls.members.append(("group", cls.groups[-1]))
    elif key == "content":
        cls.content = ident(args[0], "field")
        for opt in args[1:]:
            if opt.startswith("preserve="):
                cls.preserve = ident(opt[len("preserve="):], "field")
            else:
                raise TableError("unknown content option %r" % opt)
    elif key == "rootattrs":
        cls.rootattrs = ident(args[0], "field")
    elif key == "writeorder":
        cls.write_order = args
    elif key == "method":
        cls.methods.append(" ".join(args))
    elif key == "closewith":  # closewith ELEMENT: ordered content written so that it ends with that item
        cls.closewith = args[0]
    elif key == "keepany":  # keepany FField: every element the class does not bind kept here, unreported
        cls.keep = ident(args[0], "field")
        cls.quiet = True
        cls.members.append(("keep", cls.keep))
    elif key == "keepunknown":  # keepunknown FField: unknown elements reported and kept here, written in this place
        cls.keep = ident(args[0], "field")
        cls.members.append(("keep", cls.keep))
    elif key == "ordered":  # ordered FField [ITEMSET...] [verbatim]: then 'item element TCT_X' lines
        items = []
        cls.ordered = (ident(args[0], "field"), items)
        cls.members.append(("ordered", None))
        cls.ordered_sets = [a for a in args[1:] if a != "verbatim"]
        cls.verbatim = "verbatim" in args[1:]
    elif key == "item":
        if cls.ordered is None:
            raise TableError("item outside an ordered list")
        name, item = args[0], ident(args[1], "class")
        if not XMLNAME.match(name):
            raise TableError("bad element name %r" % name)
        cls.ordered[1].append((name, item))
    else:
        raise TableError("unknown keyword %r" % key)


def check(unit, path):
    for cls in unit.classes.values():
        where = "%s:%d: class %s" % (path, cls.line, cls.name)
        names = [a.name for a in cls.attrs]
        if len(set(names)) != len(names):
            raise TableError(where + " repeats an attribute")
        fields = [a.field for a in cls.attrs] + [c.field for c in cls.children] + [g[0] for g in cls.groups]
        fields += [x for x in (cls.content, cls.rootattrs) if x]
        if len(set(fields)) != len(fields):
            raise TableError(where + " repeats a field")
        elems = [c.name for c in cls.children]
        if len(set(elems)) != len(elems):
            raise TableError(where + " repeats a child element")
        for a in cls.attrs:
            if a.enum and a.enum not in unit.enums:
                raise TableError(where + ": unknown enum " + a.enum)
            if a.enum and a.default is not None and a.default not in unit.enums[a.enum][1]:
                raise TableError(where + ": default %r is not a value of %s" % (a.default, a.enum))
        for c in cls.children:
            if c.cls not in unit.classes:
                raise TableError(where + ": unknown class " + c.cls)
        for _, g in cls.groups:
            if g not in unit.classes or not unit.classes[g].is_group:
                raise TableError(where + ": unknown group " + g)
        if cls.write_order is not None and sorted(cls.write_order) != sorted(names):
            raise TableError(where + ": writeorder must name every attribute once")
    for name, root, _, acc in unit.documents:
        if root not in unit.classes:
            raise TableError("%s: document %s: unknown root %s" % (path, name, root))
        rf = {c.field for c in unit.classes[root].children}
        for a, f in acc:
            if f not in rf:
                raise TableError("%s: document %s: accessor of unknown field %s" % (path, name, f))


def hash_a(name):
    return sum(name.encode("utf-8"))


def cstr(s):
    return 'u"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def order_classes(unit):
    done, out = set(), []

    def visit(n, stack):
        if n in done or n in unit.external:
            return
        if n in stack:
            return  # recursive types: forward declarations and out-of-line bodies cover them
        stack.add(n)
        c = unit.classes[n]
        for ch in c.children:
            visit(ch.cls, stack)
        for _, g in c.groups:
            visit(g, stack)
        stack.discard(n)
        done.add(n)
        out.append(n)

    for n in unit.class_order:
        visit(n, set())
    return out


def registry_fn(unit):
    return unit.registry[1] if unit.registry[0] == "own" else unit.name + "Enums"


def enum_ident(unit, e, text):
    values = unit.enums[e][1]
    if text not in values:
        raise TableError("%r is not a value of %s" % (text, e))
    return unit.enum_idents[e][values.index(text)]


def attr_info(unit, a):
    """(C++ type, not-set value) of an attribute field."""
    if a.enum:
        notset = "static_cast<%s>(%s)" % (a.enum, enum_ident(unit, a.enum, a.default)) if a.default else \
            "static_cast<%s>(255)" % a.enum
        return a.enum, notset
    if getattr(a, "union", None):
        return a.union, "%s()" % a.union
    if a.kind == "date":
        return "TDateTime", "std::numeric_limits<double>::quiet_NaN()"
    ctype, notset = KINDS[a.kind][0], KINDS[a.kind][1]
    if a.default is not None:
        notset = literal(a, a.default)
    return ctype, notset


def literal(a, d):
    if a.kind == "string":
        return cstr(d)
    if a.kind == "bool":
        return "1" if d in ("true", "1") else "0"
    if a.kind in ("int", "hex", "hex2", "hex4", "hex8", "double", "date", "twips", "hps"):
        if not re.match(r"^-?[0-9.]+$", d):
            raise TableError("bad value %r of %s" % (d, a.field))
        return d
    raise TableError("no literal values for %s" % a.field)


def init_value(unit, a):
    """The value the constructor and Clear store."""
    if a.init is None:
        return attr_info(unit, a)[1]
    if a.enum:
        return enum_ident(unit, a.enum, a.init)
    return literal(a, a.init)


def is_set(unit, a):
    if getattr(a, "ridfrom", None):
        return "(%s || !%s.empty())" % (a.ridfrom, a.field)
    ctype, notset = attr_info(unit, a)
    if getattr(a, "union", None):
        return "BndUnionIsSet(%s)" % a.field
    if a.kind == "date":
        return "!std::isnan(%s)" % a.field
    if a.kind == "string":
        return "%s != %s" % (a.field, notset) if a.default else "!%s.empty()" % a.field
    if a.kind == "double" and a.default is None:
        return "!std::isnan(%s)" % a.field
    return "%s != %s" % (a.field, notset)


NS_ENUM = {
    "xml": "bnsXml", "w": "bnsW", "r": "bnsR", "mc": "bnsMc", "o": "bnsO", "v": "bnsV", "w10": "bnsW10",
    "m": "bnsM", "wp": "bnsWp", "a": "bnsA", "pic": "bnsPic", "w14": "bnsW14", "w15": "bnsW15", "w16": "bnsW16",
    "wp14": "bnsWp14", "wps": "bnsWps", "wpg": "bnsWpg", "wpc": "bnsWpc", "wpi": "bnsWpi", "wne": "bnsWne",
    "a14": "bnsA14", "xdr": "bnsXdr",
}


def split_name(name, attribute):
    """(namespace enumerator, local name) of a table name in a namespaced unit."""
    if ":" in name:
        prefix, local = name.split(":", 1)
        if prefix not in NS_ENUM:
            raise TableError("unknown namespace prefix %r" % prefix)
        return NS_ENUM[prefix], local
    if not attribute:
        raise TableError("element %r needs a namespace prefix" % name)
    return "bnsNone", name


def unit_prefixes(unit):
    """Namespaces a namespaced unit writes, in a fixed order (declared on its roots)."""
    used = set()
    for c in unit.classes.values():
        names = [ch.name for ch in c.children] + [a.name for a in c.attrs]
        if c.ordered:
            names += [n for n, _ in c.ordered[1]]
        for n in names:
            if ":" in n:
                used.add(n.split(":", 1)[0])
    used.discard("xml")
    return [p for p in NS_ENUM if p in used]


def slot_type(ch):
    return ch.cls if ch.slot == "child" else "TBndObjectList<%s>" % ch.cls


def field_name(f):
    return f[1:] if f.startswith("F") else f


def gen_header(unit):
    o = []
    w = o.append
    w("// Generated by tools/bindgen/bindgen.py from %s.tables; do not edit." % unit.name)
    w("#pragma once")
    w("#include <cmath>\n#include <cstdint>\n#include <limits>\n#include <memory>\n#include <string_view>\n#include <vector>")
    w('#include "xml/BndBase.h"\n#include "xml/BndLists.h"')
    for inc in unit.includes:
        w('#include "%s"' % inc)
    for u in unit.uses:
        w('#include "%s.h"' % (os.path.join(OUT_FOLDER, u) if OUT_FOLDER else u))
    w("\nnamespace %s {\n" % unit.namespace)
    if unit.foreign:
        w("// The used units' names of other namespaces.")
        for n in sorted(unit.foreign):
            ns = unit.foreign[n]
            if n in unit.enums:
                w("using %s::%s;\nusing enum %s::%s;" % (ns, n, ns, n))
                w("using %s::%sNames;\nusing %s::%sFromStr;\nusing %s::%sToStr;" % (ns, n, ns, n, ns, n))
            else:
                w("using %s::%s;" % (ns, n))
        w("")
    w("// The enumeration names of this unit, registered on first use.")
    w("TBndEnumRegistry& %s();\n" % registry_fn(unit))
    for e in unit.enum_order:
        prefix, values, _ = unit.enums[e]
        w("enum %s : uint16_t { %s };" % (e, ", ".join(unit.enum_idents[e])))
        w("// The schema names of the values, by ordinal.")
        w("const std::vector<UString>& %sNames();" % e)
        w("// The value of a schema text in any letter case; false (AValue untouched) for none.")
        w("bool %sFromStr(UStringView aText, %s& aValue);" % (e, e))
        w("bool %sFromStr(std::string_view aBytes, %s& aValue);" % (e, e))
        w("// The schema text of a value; empty for a value outside the type.")
        w("UString %sToStr(%s aValue);\n" % (e, e))
    if unit.enum_order:
        w("// Every enumeration type of this unit, in table order.")
        w("const std::vector<TBndEnumType>& %sTypes();\n" % unit.name)
    for n in unit.class_order:
        w("class %s;" % n)
    w("")
    for n in order_classes(unit):
        c = unit.classes[n]
        nelem = c.elements if c.elements is not None else len(c.children) + len(c.groups) + (1 if c.ordered else 0)
        nattr = c.attributes if c.attributes is not None else len(c.attrs)
        w("class %s : public TBNDBase {\n public:" % n)
        w("  explicit %s(TBNDDocBase* aOwner);" % n)
        w("  ~%s() override;" % n)
        w("  int CheckAssigned() override;")
        if c.children or c.groups or c.rootattrs or c.ordered or c.keep:
            w("  TBNDBase* HandleElement(TBNDReader& aReader) override;")
        if c.attrs:
            w("  void AssignAttributes(TBndXMLAttributeList& aAttributes) override;")
        w("  // Back to the constructed state: attributes reset, children freed, lists emptied.")
        w("  void Clear();")
        w("  void Assign(const %s&) {}\n  void CopyTo(%s&) const {}" % (n, n))
        w("  void WriteAttributes(TBndWriteXML& aWriter) const;")
        w("  // The children in schema order.")
        w("  void Write(TBndWriteXML& aWriter) const;")
        w("  // This object as the element AName: attributes, text, children.")
        w("  void WriteElement(TBndWriteXML& aWriter, const UString& aName) const;")
        for ch in c.children:
            if c.choice:
                w("  // The present member, or a new one after the other members are freed.")
            elif ch.get:
                w("  // The present %s, or a new one (callers gather successive settings in one element)."
                  % ("child" if ch.slot == "child" else "list"))
            else:
                w("  // A new %s owned here (replacing any present one)." % ("child" if ch.slot == "child" else "empty list"))
            w("  %s* Create_%s();" % (slot_type(ch), field_name(ch.field)))
            if ch.slot == "child":
                w("  // The present child, or a new one.")
                w("  %s* GetOrCreate_%s();" % (slot_type(ch), field_name(ch.field)))
        if c.ordered:
            f, items = c.ordered
            w("  // Kinds of the items of %s, in the order of the table." % f)
            w("  enum TItemKind : uint16_t { %s };" % ", ".join("ik%s_%s" % (i, re.sub(r"\W", "_", nm)) for i, (nm, _) in enumerate(items)))
            for i, (nm, cl) in enumerate(items):
                w("  // Appends a new %s item." % nm)
                w("  %s* Add_%s();" % (cl, re.sub(r"\W", "_", nm)))
        for m in c.methods:
            w("  %s" % m)
        for a in c.attrs:
            ctype, _ = attr_info(unit, a)
            w("  %s %s;" % (ctype, a.field))
        if c.content:
            w("  UString %s;  // element text" % c.content)
        if c.rootattrs:
            w("  TStringBndList %s;  // attributes of the document element, name=\"value\"" % c.rootattrs)
        for ch in c.children:
            w("  std::unique_ptr<%s> %s;" % (slot_type(ch), ch.field))
        for f, g in c.groups:
            w("  std::unique_ptr<%s> %s;  // created by the constructor" % (g, f))
        if c.ordered:
            w("  TBndOrderedItems %s;  // the content in document order" % c.ordered[0])
        if c.keep:
            w("  std::vector<std::unique_ptr<TBndVerbatim>> %s;  // unknown elements, kept as they stand" % c.keep)
        w("  static constexpr int kElementCount = %d;\n  static constexpr int kAttributeCount = %d;" % (nelem, nattr))
        w("};")
        w("using %sBndList = TBndObjectList<%s>;\n" % (n, n))
    for name, root, package, acc in unit.documents:
        w("// Owner of one bound part: root, reader, writer and error list.")
        w("class %s : public TBNDDocBase {\n public:" % name)
        w("  %s();\n  ~%s() override;" % (name, name))
        w("  // Reads the rest of the stream (not owned) into the tree; XML errors raise.")
        w("  void LoadFromStream(TStream& aStream);")
        w("  void LoadFromFile(const UString& aFilename);")
        w("  // Writes the declaration and the tree into the stream (not owned).")
        w("  void SaveToStream(TStream& aStream);")
        w("  void SaveToFile(const UString& aFilename);")
        for a, f in acc:
            t = [c for c in unit.classes[root].children if c.field == f][0]
            w("  %s* %s() const { return FRoot->%s.get(); }" % (slot_type(t), a, f))
        w("  std::unique_ptr<%s> FRoot;\n  std::unique_ptr<TBNDReader> FReader;\n  std::unique_ptr<TBndWriteXML> FWriter;"
          % root)
        w("};\n")
    w("}  // namespace %s" % unit.namespace)
    return "\n".join(o) + "\n"


def gen_source(unit):
    o = []
    w = o.append
    w("// Generated by tools/bindgen/bindgen.py from %s.tables; do not edit." % unit.name)
    w('#include "%s.h"\n' % os.path.join(OUT_FOLDER, unit.name) if OUT_FOLDER else '#include "%s.h"\n' % unit.name)
    w('#include <algorithm>\n#include <cstring>\n#include "platform/io/QMVStream.h"\n#include "xml/BndXmlConvert.h"\n')
    w("namespace %s {\n" % unit.namespace)
    fn = registry_fn(unit)
    shared = unit.registry[0] == "shared"
    if unit.enum_order or not shared:
        w("namespace {\n\nvoid AddEnumNames([[maybe_unused]] TBndEnumRegistry& reg) {")
        for e in unit.enum_order:
            prefix, values, _ = unit.enums[e]
            for i, v in enumerate(values):
                w("  reg.Add(%s, %d);" % (cstr(prefix + v[:1].upper() + v[1:]), i))
        w("}\n")
        if shared:
            w("// In the shared registry from its first use on, as callers of StrToEnum expect.")
            w("const TBndEnumNames kEnumNames(AddEnumNames);\n")
        w("}  // namespace\n")
    w("TBndEnumRegistry& %s() {" % fn)
    if not shared:
        w("  static TBndEnumRegistry* r = [] {\n    auto* reg = new TBndEnumRegistry;  // lives to process end")
        w("    AddEnumNames(*reg);\n    return reg;\n  }();\n  return *r;\n}\n")
    else:
        w("  return BndEnumRegistry();\n}\n")
    for e in unit.enum_order:
        _, values, _ = unit.enums[e]
        w("const std::vector<UString>& %sNames() {" % e)
        w("  static const std::vector<UString> names{%s};\n  return names;\n}\n" % ", ".join(cstr(v) for v in values))
        entries = [(v.lower(), i) for i, v in enumerate(values)]
        entries += [(a.lower(), values.index(b)) for a, b in unit.aliases.get(e, [])]
        entries.sort()
        w("static constexpr TBndEnumText kTexts_%s[] = {%s};\n" % (e, ", ".join('{"%s", %d}' % (t, i) for t, i in entries)))
        for arg in ("UStringView aText", "std::string_view aText"):
            w("bool %sFromStr(%s, %s& aValue) {" % (e, arg, e))
            w("  const int v = BndEnumLookup(kTexts_%s, %d, aText);" % (e, len(entries)))
            w("  if (v < 0) return false;\n  aValue = static_cast<%s>(v);\n  return true;\n}\n" % e)
        w("UString %sToStr(%s aValue) {" % (e, e))
        w("  const auto& names = %sNames();" % e)
        w("  return static_cast<size_t>(aValue) < names.size() ? names[aValue] : UString();\n}\n")
    if unit.enum_order:
        w("const std::vector<TBndEnumType>& %sTypes() {" % unit.name)
        w("  static const std::vector<TBndEnumType> types{")
        for e in unit.enum_order:
            w('      {"%s", &%sNames, [](UStringView t) { %s v; return %sFromStr(t, v) ? static_cast<int>(v) : -1; }},'
              % (e, e, e, e))
        w("  };\n  return types;\n}\n")
    for n in unit.class_order:
        c = unit.classes[n]
        init = ["TBNDBase(aOwner, kElementCount, kAttributeCount)"]
        for a in c.attrs:
            init.append("%s(%s)" % (a.field, init_value(unit, a)))
        w("%s::%s(TBNDDocBase* aOwner)\n    : %s {" % (n, n, ",\n      ".join(init)))
        for ch in c.children:
            if ch.eager:
                w("  %s = std::make_unique<%s>(aOwner);" % (ch.field, slot_type(ch)))
        for f, g in c.groups:
            w("  %s = std::make_unique<%s>(aOwner);" % (f, g))
        w("}\n")
        w("%s::~%s() = default;\n" % (n, n))
        for ch in c.children:
            t = slot_type(ch)
            nm = field_name(ch.field)
            if c.choice:
                w("%s* %s::Create_%s() {\n  if (%s) return %s.get();\n  Clear();  // one member of the choice at a time\n"
                  "  %s = std::make_unique<%s>(FOwner);\n  return %s.get();\n}\n"
                  % (t, n, nm, ch.field, ch.field, ch.field, t, ch.field))
            elif ch.get:
                w("%s* %s::Create_%s() {\n  if (!%s) %s = std::make_unique<%s>(FOwner);\n  return %s.get();\n}\n"
                  % (t, n, nm, ch.field, ch.field, t, ch.field))
            else:
                w("%s* %s::Create_%s() {\n  %s = std::make_unique<%s>(FOwner);\n  return %s.get();\n}\n"
                  % (t, n, nm, ch.field, t, ch.field))
            if ch.slot == "child" and c.choice:
                w("%s* %s::GetOrCreate_%s() { return Create_%s(); }\n" % (t, n, nm, nm))
            elif ch.slot == "child":
                w("%s* %s::GetOrCreate_%s() {\n  if (!%s) %s = std::make_unique<%s>(FOwner);\n  return %s.get();\n}\n"
                  % (t, n, nm, ch.field, ch.field, t, ch.field))
        if c.ordered:
            f, items = c.ordered
            for i, (nm, cl) in enumerate(items):
                w("%s* %s::Add_%s() {\n  auto o = std::make_unique<%s>(FOwner);\n  %s* r = o.get();\n"
                  "  %s.push_back({static_cast<uint16_t>(%d), std::move(o)});\n  return r;\n}\n"
                  % (cl, n, re.sub(r"\W", "_", nm), cl, cl, f, i))
        w("void %s::Clear() {\n  FAssigneds.Clear();" % n)
        for a in c.attrs:
            w("  %s = %s;" % (a.field, init_value(unit, a)))
        if c.content:
            w("  %s.clear();" % c.content)
        if c.rootattrs:
            w("  %s.Clear();" % c.rootattrs)
        for ch in c.children:
            if ch.eager:
                w("  if (%s) %s->Clear();" % (ch.field, ch.field))
            else:
                w("  %s.reset();" % ch.field)
        for f, _ in c.groups:
            w("  %s->Clear();" % f)
        if c.ordered:
            w("  %s.clear();" % c.ordered[0])
        if c.keep:
            w("  %s.clear();" % c.keep)
        w("}\n")
        gen_check(unit, c, w)
        if unit.namespaced:
            gen_handle_ns(unit, c, w)
            gen_assign_ns(unit, c, w)
        else:
            gen_handle(unit, c, w)
            gen_assign(unit, c, w)
        gen_write(unit, c, w)
    for name, root, package, acc in unit.documents:
        w("%s::%s()\n    : FRoot(std::make_unique<%s>(this)),\n"
          "      FReader(std::make_unique<TBNDReader>(Errors(), *FRoot, %s)),\n"
          "      FWriter(std::make_unique<TBndWriteXML>()) {" % (name, name, root, "true" if package else "false"))
        if unit.namespaced:
            w("  FReader->SetNamespaced(true);")
            if unit.understood:
                w("  FReader->SetUnderstood({%s});" % ", ".join(NS_ENUM[p] for p in unit.understood))
        w("}\n")
        w("%s::~%s() = default;\n" % (name, name))
        w("void %s::LoadFromStream(TStream& aStream) { FReader->LoadFromStream(aStream); }\n" % name)
        w("void %s::LoadFromFile(const UString& aFilename) {\n"
          "  TFileStream f(ToUtf8(aFilename), TFileMode::fmOpenRead);\n  LoadFromStream(f);\n}\n" % name)
        w("void %s::SaveToStream(TStream& aStream) {\n  FWriter = std::make_unique<TBndWriteXML>();\n"
          "  FWriter->SaveToStream(aStream);\n  FRoot->CheckAssigned();\n  FRoot->Write(*FWriter);\n}\n" % name)
        w("void %s::SaveToFile(const UString& aFilename) {\n  FWriter = std::make_unique<TBndWriteXML>();\n"
          "  FWriter->SaveToFile(aFilename);\n  FRoot->CheckAssigned();\n  FRoot->Write(*FWriter);\n}\n" % name)
    w("}  // namespace %s" % unit.namespace)
    return "\n".join(o) + "\n"


def is_empty_class(c):
    return not (c.attrs or c.children or c.groups or c.content or c.ordered or c.rootattrs)


def gen_check(unit, c, w):
    w("int %s::CheckAssigned() {" % c.name)
    if unit.namespaced and not c.ordered:
        w("  const bool read = FAssigneds.Has(xaRead);")
    w("  FAssigneds.Clear();\n  int n = 0;")
    if unit.namespaced and is_empty_class(c):
        # An element with nothing to bind (w:tab, w:cr) is written whenever it exists.
        w("  FAssigneds.Include(xaRead);\n  n = 1;")
    needed = [a for a in c.attrs if a.required and a.kind != "string"]
    if unit.namespaced and needed and not (c.children or c.groups or c.ordered or c.content or c.keep or c.rootattrs):
        # An element of attributes alone none of whose required attributes holds a value
        # (missing, or none of its type's values, reported when read) would be written as
        # an invalid element (<w:color/>, <w:color w:themeColor=.../>): left out. One that
        # holds some of several (w:pgMar without w:header) is kept: readers take it whole.
        w("  if (!(%s)) return 0;" % " || ".join(is_set(unit, a) for a in needed))
        w("  FAssigneds.Include(xaAttributes);\n  n = 1;")
    elif any(a.required for a in c.attrs):
        w("  FAssigneds.Include(xaAttributes);  // a required attribute counts once\n  n = 1;")
    elif c.attrs:
        w("  int na = 0;")
        for a in c.attrs:
            w("  if (%s) ++na;" % is_set(unit, a))
        w("  if (na > 0) FAssigneds.Include(xaAttributes);\n  n += na;")
    if c.content:
        w("  if (!%s.empty()) {\n    FAssigneds.Include(xaContent);\n    ++n;\n  }" % c.content)
    if c.preserve:
        w("  if (%s.empty() && BndNeedsPreserve(%s)) FAssigneds.Include(xaAttributes);" % (c.preserve, c.content))
    if c.children or c.groups or c.ordered or c.keep:
        w("  int ne = 0;")
        for ch in c.children:
            if c.choice and ch.slot == "child":
                # The member chosen is information of its own (a:normAutofit at its defaults).
                w("  if (%s) {\n    const int k = %s->CheckAssigned();\n    if (k == 0) %s->FAssigneds.Include(xaRead);\n"
                  "    ne += k > 0 ? k : 1;\n  }" % (ch.field, ch.field, ch.field))
                continue
            if ch.always:
                # Written also when absent or empty (then as an empty element).
                w("  if (%s) {\n    const int k = %s->CheckAssigned();\n    ne += k > 0 ? k : 1;\n  } else {\n    ++ne;\n  }"
                  % (ch.field, ch.field))
            else:
                w("  if (%s) ne += %s->CheckAssigned();" % (ch.field, ch.field))
        for f, _ in c.groups:
            w("  ne += %s->CheckAssigned();" % f)
        if c.ordered:
            # Every bound item is written; a kept one only when its tag names an element.
            w("  for (auto& it : %s) {\n    const int k = it.obj->CheckAssigned();\n"
              "    if (k > 0 || it.kind != kBndVerbatimItem) ++ne;\n  }" % c.ordered[0])
        if c.keep:
            w("  for (auto& k : %s) ne += k->CheckAssigned();" % c.keep)
        if c.closewith:
            w("  if (ne == 0) ne = 1;  // the closing %s is written in any case" % c.closewith)
        w("  if (ne > 0) FAssigneds.Include(xaElements);\n  n += ne;")
    if c.ordered:
        # A container of ordered content is structure: written when present, also empty.
        w("  if (n == 0) {\n    FAssigneds.Include(xaRead);\n    n = 1;\n  }")
    elif unit.namespaced:
        # An element of the file comes back, also when it holds nothing.
        w("  if (n == 0 && read) {\n    FAssigneds.Include(xaRead);\n    n = 1;\n  }")
    w("  return n;\n}\n")


def emit_name_switch(w, entries, indent, ns_expr, local_expr, body):
    """entries: [(ns enumerator, local, payload)]; body(payload) gives the lines of a match."""
    byns = {}
    for ns, local, payload in entries:
        byns.setdefault(ns, []).append((local, payload))
    pad = " " * indent
    for ns in byns:
        w("%sif (%s == %s) {" % (pad, ns_expr, ns))
        w("%s  switch (%s.size()) {" % (pad, local_expr))
        bylen = {}
        for local, payload in byns[ns]:
            bylen.setdefault(len(local), []).append((local, payload))
        for ln in sorted(bylen):
            w("%s    case %d:" % (pad, ln))
            for local, payload in bylen[ln]:
                # The length is the case's: a compare of known size, which the compiler inlines.
                w('%s      if (std::memcmp(%s.data(), "%s", %d) == 0) {' % (pad, local_expr, local, ln))
                for line in body(payload):
                    w("%s        %s" % (pad, line))
                w("%s      }" % pad)
            w("%s      break;" % pad)
        w("%s    default:\n%s      break;\n%s  }\n%s}" % (pad, pad, pad, pad))


def gen_handle_ns(unit, c, w):
    if not (c.children or c.groups or c.rootattrs or c.ordered or c.keep):
        return
    w("TBNDBase* %s::HandleElement(TBNDReader& aReader) {" % c.name)
    w("  [[maybe_unused]] const TBndNs ns = aReader.ElementNs();")
    w("  [[maybe_unused]] const std::string_view ln = aReader.LocalName();")
    w("  [[maybe_unused]] TBNDBase* r = nullptr;")
    entries = []
    for ch in c.children:
        ns, local = split_name(ch.name, False)
        entries.append((ns, local, ("child", ch)))
    if c.ordered:
        for i, (nm, cl) in enumerate(c.ordered[1]):
            ns, local = split_name(nm, False)
            entries.append((ns, local, ("item", (i, nm, cl))))

    def body(payload):
        kind, x = payload
        out = []
        if kind == "child":
            ch = x
            if ch.slot == "child":
                out.append("if (!%s) %s = std::make_unique<%s>(FOwner);" % (ch.field, ch.field, ch.cls))
                out.append("%s* o = %s.get();" % (ch.cls, ch.field))
            else:
                out.append("if (!%s) %s = std::make_unique<TBndObjectList<%s>>(FOwner);" % (ch.field, ch.field, ch.cls))
                out.append("%s* o = %s->Add();" % (ch.cls, ch.field))
            cl = unit.classes[ch.cls]
        else:
            i, nm, clname = x
            out.append("%s* o = Add_%s();" % (clname, re.sub(r"\W", "_", nm)))
            if clname == "TBndVerbatim":
                out += ["o->Start(aReader);", "r = o;", "break;"]
                return out
            cl = unit.classes[clname]
        if cl.content:
            out.append("if (BndHasElementText(aReader)) o->%s = aReader.TakeText();" % cl.content)
        out.append("r = o;")
        if c.rootattrs:
            out.append("TBndXMLAttributeList& at = aReader.Attributes();")
            # Attributes the document element's own class binds are its own, not kept twice.
            own = [split_name(a.name, True) for a in cl.attrs] if kind == "child" else []
            skip = " || ".join('(at.NsId(i) == %s && at.LocalName(i) == "%s")' % (ns, local) for ns, local in own)
            if skip:
                out.append("for (int i = 0; i < at.Count(); ++i)")
                out.append("  if (!(%s)) %s.AddNameValue(U8(at.QNameBytes(i)), at.Values(i));" % (skip, c.rootattrs))
            else:
                out.append("for (int i = 0; i < at.Count(); ++i) %s.AddNameValue(U8(at.QNameBytes(i)), at.Values(i));" % c.rootattrs)
        out.append("break;")
        return out

    w("  do {")
    emit_name_switch(w, entries, 4, "ns", "ln", body)
    w("  } while (false);")
    w("  if (r) {\n    r->FAssigneds = TBndAssigneds::Of(xaRead);\n    return r;\n  }")
    for f, _ in c.groups:
        w("  if (TBNDBase* g = %s->HandleElement(aReader); g && g != %s.get()) return g;" % (f, f))
    if c.is_group:
        w("  return nullptr;  // a group reports nothing itself")
    elif c.keep and c.quiet:
        w("  // Kept as it stands: the content of another vocabulary.")
        w("  %s.push_back(std::make_unique<TBndVerbatim>(FOwner));\n  %s.back()->Start(aReader);" % (c.keep, c.keep))
        w("  return %s.back().get();" % c.keep)
    elif c.keep:
        w("  // Reported, and kept as it stands so that nothing of the document is lost.")
        w("  BndUnknownElement(aReader, this);")
        w("  %s.push_back(std::make_unique<TBndVerbatim>(FOwner));\n  %s.back()->Start(aReader);" % (c.keep, c.keep))
        w("  return %s.back().get();" % c.keep)
    elif c.verbatim:
        w("  // Reported, and kept as it stands so that nothing of the document is lost.")
        w("  BndUnknownElement(aReader, this);")
        w("  auto v = std::make_unique<TBndVerbatim>(FOwner);\n  v->Start(aReader);\n  r = v.get();")
        w("  %s.push_back({kBndVerbatimItem, std::move(v)});\n  return r;" % c.ordered[0])
    else:
        w("  return BndUnknownElement(aReader, this);")
    w("}\n")


# Kinds read from the value's bytes (no string is built for them).
BYTES_KINDS = ("int", "hex", "hex2", "hex4", "hex8", "bool", "twips", "hps")


def reads_bytes(a):
    if getattr(a, "union", None) or a.kind == "string":
        return True
    return bool(a.enum) or a.kind in BYTES_KINDS


def read_bytes_expr(unit, a):
    """Lines that convert the value bytes b into the field."""
    bad = "BndUnknownValue(FOwner, aAttributes.Attributes(i), b);"
    if a.enum:
        return ["if (!%sFromStr(b, %s)) %s" % (a.enum, a.field, bad)]
    if getattr(a, "union", None):
        return ["if (!BndUnionRead(b, %s)) %s" % (a.field, bad)]
    if a.kind == "string":
        return ["BndAssignBytes(%s, b);" % a.field]
    if a.kind == "int":
        if unit.namespaced:  # text that is no integer is reported and leaves the field as it was
            return ["if (!BndTryStrToInt(b, %s)) %s" % (a.field, bad)]
        return ["%s = BndStrToInt(b);" % a.field]
    if a.kind in MEASURE_PER_INCH:
        return ["if (!BndStrToMeasure(b, %d, %s)) %s" % (MEASURE_PER_INCH[a.kind], a.field, bad)]
    if a.kind in ("hex", "hex2", "hex4", "hex8"):
        if unit.namespaced:  # as for decimal integers: reported, the field left as it was
            return ["if (!BndTryStrHexToInt(b, %s)) %s" % (a.field, bad)]
        return ["%s = BndStrHexToInt(b);" % a.field]
    bd = "false"
    if a.default is not None:
        bd = "true" if a.default in ("true", "1") else "false"
    return ["%s = static_cast<uint8_t>(BndStrToBool(b, %s));" % (a.field, bd)]


def read_expr(unit, a):
    """Lines that convert the attribute text v into the field (name: the attribute's name)."""
    if a.enum:
        return ["if (!%sFromStr(v, %s)) BndUnknownValue(FOwner, aAttributes.Attributes(i), v);" % (a.enum, a.field)]
    if getattr(a, "union", None):
        return ["if (!BndUnionRead(v, %s)) BndUnknownValue(FOwner, aAttributes.Attributes(i), v);" % a.field]
    if a.kind == "date":
        return ["if (TDateTime d; XmlTryStrToDateTime(v, d)) %s = d;" % a.field,
                "else BndUnknownValue(FOwner, aAttributes.Attributes(i), v);"]
    if a.kind == "int":
        if unit.namespaced:
            return ["if (!BndTryStrToInt(v, %s)) BndUnknownValue(FOwner, aAttributes.Attributes(i), v);" % a.field]
        return ["%s = BndStrToInt(v);" % a.field]
    if a.kind in MEASURE_PER_INCH:
        return ["if (!BndStrToMeasure(v, %d, %s)) BndUnknownValue(FOwner, aAttributes.Attributes(i), v);"
                % (MEASURE_PER_INCH[a.kind], a.field)]
    if a.kind in ("hex", "hex2", "hex4", "hex8"):
        if unit.namespaced:
            return ["if (!BndTryStrHexToInt(v, %s)) BndUnknownValue(FOwner, aAttributes.Attributes(i), v);" % a.field]
        return ["%s = BndStrHexToInt(v);" % a.field]
    if a.kind == "bool":
        bd = "false"
        if a.default is not None:
            bd = "true" if a.default in ("true", "1") else "false"
        return ["%s = static_cast<uint8_t>(XmlStrToBoolDef(v, %s));" % (a.field, bd)]
    if a.kind == "double":
        return ["%s = XmlStrToFloat(v);" % a.field]
    return ["%s = v;" % a.field]


def space_check(c, a):
    # xml:space has two values; any other (say, of control characters the
    # writer drops) would be written as another, so it is read as not given.
    if c.preserve != a.field:
        return []
    return ['if (%s != u"preserve" && %s != u"default") %s.clear();' % (a.field, a.field, a.field)]


def gen_assign_ns(unit, c, w):
    if not c.attrs:
        return
    w("void %s::AssignAttributes(TBndXMLAttributeList& aAttributes) {" % c.name)
    w("  for (int i = 0; i < aAttributes.Count(); ++i) {")
    w("    const TBndNs ns = aAttributes.NsId(i);")
    w("    // Declarations and markup-compatibility attributes are the reader's, not content.")
    w("    if (ns == bnsXmlns || ns == bnsMc) continue;")
    w("    const std::string_view ln = aAttributes.LocalName(i);")
    w("    bool known = false;")
    entries = []
    for a in c.attrs:
        ns, local = split_name(a.name, True)
        entries.append((ns, local, a))

    def body(a):
        if reads_bytes(a):
            return ["const std::string_view b = aAttributes.ValueBytes(i);"] + read_bytes_expr(unit, a) + \
                space_check(c, a) + ["known = true;", "break;"]
        return ["const UString& v = aAttributes.Values(i);"] + read_expr(unit, a) + space_check(c, a) + \
            ["known = true;", "break;"]

    w("    do {")
    emit_name_switch(w, entries, 6, "ns", "ln", body)
    w("    } while (false);")
    if any(ch.cls == c.name for r in unit.classes.values() if r.rootattrs for ch in r.children):
        # The document element: what it does not bind (mc:Ignorable, declarations) the root keeps.
        w("    (void)known;\n  }\n}\n")
    else:
        w("    if (!known) ReportUnknown(xemUnknownAttribute, U8(aAttributes.QNameBytes(i)));\n  }\n}\n")


def write_value(unit, a):
    if a.enum:
        return "%sNames()[%s]" % (a.enum, a.field)
    if getattr(a, "union", None):
        return "BndUnionWrite(%s)" % a.field
    if a.kind == "date":
        return "XmlDateTimeToStr(%s)" % a.field
    return KINDS[a.kind][4].format(f=a.field)


def gen_write_ordered(c, w):
    f, items = c.ordered
    w("  for (const auto& it : %s) {\n    switch (it.kind) {" % f)
    for i, (nm, cl) in enumerate(items):
        if cl != "TBndVerbatim":
            w("      case %d: static_cast<const %s*>(it.obj.get())->WriteElement(aWriter, %s); break;"
              % (i, cl, cstr(nm)))
    for i, (nm, cl) in enumerate(items):
        if cl == "TBndVerbatim":
            w("      case %d:" % i)
    w("      case kBndVerbatimItem: static_cast<const TBndVerbatim*>(it.obj.get())->WriteElement(aWriter); break;")
    w("      default: break;\n    }\n  }")
    if c.closewith:
        idx = [i for i, (nm, _) in enumerate(items) if nm == c.closewith]
        if not idx:
            raise TableError("class %s: closewith names no item" % c.name)
        w("  // The schema wants this content to end with %s: an empty one is added when it does not." % c.closewith)
        w("  if (%s.empty() || %s.back().kind != %d) aWriter.SimpleTag(%s);" % (f, f, idx[0], cstr(c.closewith)))


def gen_write(unit, c, w):
    w("void %s::WriteAttributes(TBndWriteXML& aWriter) const {" % c.name)
    order = c.write_order or [a.name for a in c.attrs]
    if not order:
        w("  (void)aWriter;")
    for nm in order:
        a = [x for x in c.attrs if x.name == nm][0]
        if a.enum:
            cond = "%s < %sNames().size()" % ("static_cast<size_t>(%s)" % a.field, a.enum)
            if not a.required or unit.namespaced:
                cond = "%s && %s" % (is_set(unit, a), cond)
            if a.omit:
                cond += " && %s != %s" % (a.field, enum_ident(unit, a.enum, a.omit))
            w("  if (%s) aWriter.AddAttribute(%s, %s);" % (cond, cstr(a.name), write_value(unit, a)))
            continue
        val = write_value(unit, a)
        if getattr(a, "ridfrom", None):
            val = "(%s ? FOwner->GetRId(%s) : %s)" % (a.ridfrom, a.ridfrom, a.field)
        if unit.namespaced and a.required and a.kind == "string":
            w("  aWriter.AddAttribute(%s, %s);  // an empty text is a value too" % (cstr(a.name), val))
        elif unit.namespaced:
            # A required value never set is not written: its not-set value is no valid text.
            w("  if (%s) aWriter.AddAttribute(%s, %s);" % (is_set(unit, a), cstr(a.name), val))
        elif a.required and a.kind != "bool":
            w("  aWriter.AddAttribute(%s, %s);" % (cstr(a.name), val))
        elif a.required:  # the boolean's third state has no text
            w("  if (%s != 2) aWriter.AddAttribute(%s, %s);" % (a.field, cstr(a.name), val))
        else:
            w("  if (%s) aWriter.AddAttribute(%s, %s);" % (is_set(unit, a), cstr(a.name), val))
    if c.preserve:
        w('  if (%s.empty() && BndNeedsPreserve(%s)) aWriter.AddAttribute(u"xml:space", u"preserve");'
          % (c.preserve, c.content))
    w("}\n")
    w("void %s::Write(TBndWriteXML& aWriter) const {" % c.name)
    if c.rootattrs:
        if unit.namespaced:
            nss = ", ".join(NS_ENUM[p] for p in unit_prefixes(unit))
            w("  aWriter.SetAttributes(BndRootAttributes(%s, {%s}));  // they land on the first element written"
              % (c.rootattrs, nss))
        else:
            w("  UString ra;\n  for (int i = 0; i < %s.Count(); ++i) ra += %s.Items(i);" % (c.rootattrs, c.rootattrs))
            w("  if (!ra.empty()) aWriter.SetAttributes(ra);  // they land on the first element written")
    if not (c.children or c.groups or c.rootattrs or c.ordered or c.keep):
        w("  (void)aWriter;")
    for kind, m in c.members:
        if kind == "group":
            w("  %s->Write(aWriter);" % m[0])
            continue
        if kind == "keep":
            w("  for (const auto& k : %s) k->WriteElement(aWriter);" % m)
            continue
        if kind == "ordered":
            gen_write_ordered(c, w)
            continue
        ch = m
        if ch.slot == "child":
            if ch.writer:
                w("  if (%s && %s->Assigned()) %s(*%s, aWriter, %s);" % (ch.field, ch.field, ch.writer, ch.field, cstr(ch.name)))
            else:
                w("  if (%s && %s->Assigned()) %s->WriteElement(aWriter, %s);" % (ch.field, ch.field, ch.field, cstr(ch.name)))
            if ch.always:
                w("  else aWriter.SimpleTag(%s);  // required by the schema" % cstr(ch.name))
        else:
            w("  if (%s) %s->Write(aWriter, %s);" % (ch.field, ch.field, cstr(ch.name)))
    w("}\n")
    w("void %s::WriteElement(TBndWriteXML& aWriter, const UString& aName) const {" % c.name)
    w("  if (FAssigneds.Has(xaAttributes)) WriteAttributes(aWriter);")
    content = "aWriter.Text = %s;" % c.content if c.content else ""
    cond = "FAssigneds.Has(xaContent)"
    w("  if (FAssigneds.Has(xaElements)) {\n    aWriter.BeginTag(aName);\n    Write(aWriter);")
    if content:
        w("    if (%s) %s" % (cond, content))
    w("    aWriter.EndTag();\n  } else {")
    if content:
        w("    if (%s) %s" % (cond, content))
    w("    aWriter.SimpleTag(aName);\n  }\n}\n")


def gen_handle(unit, c, w):
    if not (c.children or c.groups or c.rootattrs):
        return
    w("TBNDBase* %s::HandleElement(TBNDReader& aReader) {" % c.name)
    if c.rootattrs:
        w("  TBndXMLAttributeList& at = aReader.Attributes();")
        w("  for (int i = 0; i < at.Count(); ++i) %s.AddNameValue(at.Attributes(i), at.Values(i));" % c.rootattrs)
    if c.children:
        w("  TBNDBase* r = nullptr;")
        w("  switch (aReader.QNameHashA()) {")
        byhash = {}
        for ch in c.children:
            byhash.setdefault(hash_a(ch.name), []).append(ch)
        for h in sorted(byhash):
            w("    case %du:" % h)
            for ch in byhash[h]:
                w('      if (BndQNameIs(aReader, "%s")) {' % ch.name)
                if ch.slot == "child":
                    w("        if (!%s) %s = std::make_unique<%s>(FOwner);" % (ch.field, ch.field, ch.cls))
                    w("        %s* o = %s.get();" % (ch.cls, ch.field))
                else:
                    w("        if (!%s) %s = std::make_unique<TBndObjectList<%s>>(FOwner);" % (ch.field, ch.field, ch.cls))
                    w("        %s* o = %s->Add();" % (ch.cls, ch.field))
                if unit.classes[ch.cls].content:
                    w("        if (aReader.HasText()) o->%s = aReader.Text();" % unit.classes[ch.cls].content)
                w("        r = o;\n        break;\n      }")
            w("      break;")
        w("    default:\n      break;\n  }")
        w("  if (r) {\n    r->FAssigneds = TBndAssigneds::Of(xaRead);\n    return r;\n  }")
    for f, _ in c.groups:
        w("  if (TBNDBase* g = %s->HandleElement(aReader); g && g != %s.get()) return g;" % (f, f))
    if c.is_group:
        w("  return nullptr;  // a group reports nothing itself")
    else:
        w("  ReportUnknown(xemUnknownElement, aReader.QName());\n  return this;")
    w("}\n")


def gen_assign(unit, c, w):
    if not c.attrs:
        return
    w("void %s::AssignAttributes(TBndXMLAttributeList& aAttributes) {" % c.name)
    w("  for (int i = 0; i < aAttributes.Count(); ++i) {")
    w("    const UString& name = aAttributes.Attributes(i);\n    const UString& v = aAttributes.Values(i);")
    w("    switch (aAttributes.HashA(i)) {")
    byhash = {}
    for a in c.attrs:
        byhash.setdefault(hash_a(a.name), []).append(a)
    for h in sorted(byhash):
        w("      case %du:" % h)
        for a in byhash[h]:
            if a.enum:
                prefix = unit.enums[a.enum][0]
                expr = "static_cast<%s>(%s().StrToEnum(%s + v))" % (a.enum, registry_fn(unit), cstr(prefix))
            else:
                bd = "false"
                if a.kind == "bool" and a.default is not None:
                    bd = "true" if a.default in ("true", "1") else "false"
                expr = KINDS[a.kind][3].format(v="v", bd=bd)
            w("        if (name == %s) {\n          %s = %s;\n          continue;\n        }" % (cstr(a.name), a.field, expr))
        w("        break;")
    w("      default:\n        break;\n    }")
    w("    ReportUnknown(xemUnknownAttribute, name);\n  }\n}\n")


OUT_FOLDER = None


def main(argv):
    global OUT_FOLDER
    if len(argv) not in (3, 4):
        sys.stderr.write("usage: bindgen.py TABLE OUTDIR [INCLUDE_FOLDER]\n")
        return 2
    OUT_FOLDER = argv[3] if len(argv) == 4 else None
    try:
        unit = parse(argv[1])
        header, source = gen_header(unit), gen_source(unit)
    except TableError as e:
        sys.stderr.write("bindgen: %s\n" % e)
        return 1
    os.makedirs(argv[2], exist_ok=True)
    for ext, text in ((".h", header), (".cpp", source)):
        path = os.path.join(argv[2], unit.name + ext)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(path + ".tmp", path)  # never a half-written file
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
