"""Group-pair helpers of the fixture scripts that write ASCII DXF drawings (tests/data/*/)."""
import importlib.util
import os


def dxf(groups):
    """The text of (code, value) pairs."""
    return ''.join('%3d\n%s\n' % (code, value) for code, value in groups)


def write(name, groups, encoding=None):
    """Writes the groups and the EOF to the file `name` (texts in `encoding`, a Python codec
    such as 'gbk' for a drawing of code page ANSI_936; the locale's when None)."""
    with open(name, 'w', encoding=encoding) as f:
        f.write(dxf(groups + [(0, 'EOF')]))


def section(name, groups):
    return [(0, 'SECTION'), (2, name)] + groups + [(0, 'ENDSEC')]


def table(name, handle, records):
    """A symbol table of 2000 with its handle; each record is a list of groups."""
    return [(0, 'TABLE'), (2, name), (5, handle), (330, '0'), (100, 'AcDbSymbolTable'), (70, len(records))] + \
        [g for record in records for g in record] + [(0, 'ENDTAB')]


def record(kind, handle, owner, subclass, groups):
    """A symbol table record of 2000."""
    return [(0, kind), (5, handle), (330, owner), (100, 'AcDbSymbolTableRecord'), (100, subclass)] + groups


def fixture_script(path):
    """Another fixture script as a module (its main is not run), for its helpers."""
    spec = importlib.util.spec_from_file_location(os.path.splitext(os.path.basename(path))[0], path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module
