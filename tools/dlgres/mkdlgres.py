#!/usr/bin/env python3
"""Writes TQDRLAVS's dialog templates (rdlg/templates.rc, included by rdlg/TQDRLAVS.rc) from
rdlg/templates.txt.

Each template lists its controls by id and class, in tab order. The script lays them out in rows
and columns sized for their Japanese texts in a 9-point font, and writes classic DIALOG resources
in Japanese (1041):

- A control's text is its display text from the description data (data/TQDRLAVD.zps and the files
  it includes), found through the user-interface library's display-string tables
  (dproc/startup/disp_string_tables.cpp): the first table of the template holding the control's
  id names the key, the data gives the text. A control no table names keeps the text of
  templates.txt. So the templates show what the dialogs show before the data's texts replace them.
  A text that starts with "=" is the template's own even where a table names the control (a dialog
  whose own table is not among the display-string tables).
- Controls indented under a group (their ids further right than the group's) are inside its frame;
  controls indented under a tab control are the page it shows, inside it below its tabs.
- A "+" before a control's id puts it on the row of the one before. Besides, an up-down
  button goes into its edit field, a label is followed on its row by its edit field and the unit or
  range text after that, and a small owner-drawn mark goes at the end of the row before it. The
  fields after labels line up in their column or group.
- Rows fill columns top to bottom; a line "column" starts the next one. Pages with a preview keep
  it, the preset band, view buttons and hint area in a column of their own on the left. A line
  "band" puts the controls after it in rows across the whole width, below all the columns.
- The dialog buttons (OK, Cancel, Help) sit in a row at the bottom right, Default at the bottom
  left, below the separator 1069.
- "own=1" starts a row for the control whatever the rules above would join it to.
- "over=<id>" puts a control (with the controls indented under it) on the place of the control
  named, taking no room of its own: a frame the dialog shows instead of that control, or a control
  that shares the place of another. A place is as wide as the widest control laid over it.
- A template "like <id> [without <id> ...]" is a variant of an earlier one: its controls, less
  the ones named, laid out anew.

    python3 tools/dlgres/mkdlgres.py [rdlg/templates.txt] [rdlg/templates.rc]
"""
import copy
import os
import re
import sys

MARGIN = 7
ROW_GAP = 4
COLUMN_GAP = 10
COLUMN_HEIGHT = {'page': 262, 'dialog': 320, 'child': 180}
MIN_COLUMN = {'page': 150, 'dialog': 120, 'child': 120}
FIELD_WIDTH = 110       # drop-down lists and text fields that take their column's width
LABELLED_FIELD = 80     # a drop-down list beside its label
DROP_HEIGHT = 120       # combo boxes: the height of the open list
GROUP_PAD = (7, 11, 7, 5)   # inside a group frame: left, top (under its caption), right, bottom
TAB_PAD = (7, 21, 7, 7)     # inside a tab control: left, top (under its tabs), right, bottom

# Measures in dialog units of a 9-point face: a full-width (Japanese) glyph about 8 units wide,
# a narrow one about 4.5; a text line 8 units high.
WIDE, NARROW, LINE = 8.0, 4.5, 8

HEIGHT = {'static': 8, 'ostatic': 10, 'separator': 2, 'group': 10, 'button': 14, 'defbutton': 14,
          'obutton': 14, 'check': 10, 'radio': 10, 'edit': 12, 'roedit': 12, 'medit': 28, 'romedit': 28,
          'updown': 12, 'combo': 12, 'ocombo': 14, 'listbox': 48, 'listview': 60, 'tab': 14, 'trackbar': 16,
          'progress': 10, 'olistbox': 48, 'olistview': 60}
# Classes that take the whole width of their column or group.
FULL = {'separator', 'group', 'medit', 'romedit', 'listbox', 'olistbox', 'listview', 'olistview', 'tab', 'trackbar'}
FIELDS = {'combo', 'ocombo', 'edit', 'roedit'}
# Pictures that the code draws across an area: id -> (width, height).
PICTURES = {1235: (136, 100), 1236: (136, 100), 1104: (136, 100), 1123: (136, 40)}
# The common items of the property pages, in the order the left column shows them; ids in one
# tuple share a row.
PAGE_SIDE = [(1235,), (1236,), (1104,), (1123,), (1130, 1201), (1131,), (1132,), (1133, 1134), (1015, 1016),
             (1032,), (1069,), (1199, 1135, 1129, 1074)]
DIALOG_BUTTONS = (1, 2, 9)
# The pages of the printing-preferences sheet; the other pages belong to the printer's sheet.
DOCUMENT_PAGES = {100, 101, 104, 105, 109, 110, 112, 113, 187, 190, 196, 2288, 2531}
DEFAULT_BUTTON = 1032
# A tab control that hosts child panes ("hosts=<id>,<id>") is sized for the largest of them: its
# strip, the strip's height again above the pane (where the dialog places it) and a small border.
TAB_STRIP = 14
CHILD_SIZE = {}     # child pane id -> (width, height), filled before the dialogs are laid out

STYLE = {
    'page': 'DS_SETFONT | WS_CHILD | WS_DISABLED | WS_CAPTION',
    'dialog': 'DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU',
    'child': 'DS_SETFONT | DS_CONTROL | DS_3DLOOK | WS_CHILD | WS_CLIPSIBLINGS',
}


class Control:
    def __init__(self, cid, cls, text, indent, joined, attrs):
        self.id, self.cls, self.text, self.indent, self.joined = cid, cls, text, indent, joined
        self.attrs = attrs
        self.members = []       # a group's controls
        self.covered = []       # the controls laid over this one's place
        self.x = self.y = self.w = self.h = 0


def parse(path):
    templates = []
    cur = None
    with open(path, encoding='utf-8') as f:
        for n, raw in enumerate(f, 1):
            line = raw.split('#', 1)[0].rstrip()
            if not line.strip():
                continue
            m = re.match(r'^template\s+(\d+)\s+(page|dialog|child)\s+"([^"]*)"((?:\s+texts\s+\w+)*)'
                         r'(?:\s+like\s+(\d+)((?:\s+without(?:\s+\d+)+)?))?\s*$', line)
            if m:
                cur = {'id': int(m.group(1)), 'kind': m.group(2), 'caption': m.group(3), 'controls': [],
                       'texts': re.findall(r'texts\s+(\w+)', m.group(4))}
                if m.group(5):
                    # A variant: the controls of an earlier template, less the ones it names.
                    base = [t for t in templates if t['id'] == int(m.group(5))]
                    if not base:
                        sys.exit('%s:%d: template %s is not defined above' % (path, n, m.group(5)))
                    dropped = {int(i) for i in re.findall(r'\d+', m.group(6) or '')}
                    cur['controls'] = [c if isinstance(c, str) else copy.copy(c) for c in base[0]['controls']
                                       if isinstance(c, str) or c.id not in dropped]
                    cur['variant'] = True
                templates.append(cur)
                continue
            if cur is not None and cur.get('variant'):
                sys.exit('%s:%d: a variant template takes its controls from the one it names' % (path, n))
            if cur is not None and line.strip() in ('column', 'band'):
                cur['controls'].append(line.strip())
                continue
            m = re.match(r'^(\s+)(\+\s*)?(\d+)\s+(\w+)(?:\s+"([^"]*)")?((?:\s+\w+=[\dx,]+)*)\s*$', line)
            if not m or cur is None or m.group(4) not in HEIGHT:
                sys.exit('%s:%d: cannot read "%s"' % (path, n, line.strip()))
            attrs = dict(re.findall(r'(\w+)=([\dx,]+)', m.group(6) or ''))
            cur['controls'].append(Control(int(m.group(3)), m.group(4), m.group(5) or '', m.start(3),
                                           bool(m.group(2)), attrs))
    return templates


# --- Display texts ---------------------------------------------------------------------------

def read_tables(path):
    """The display-string tables: [(section, [(key, [ids])])], in file order."""
    tables = []
    if not os.path.exists(path):
        return tables
    with open(path, encoding='utf-8') as f:
        src = f.read()
    for name, body in re.findall(r'DispStringEntry\s+DispStr_(\w+)\s*\[\d*\]\s*=\s*\{(.*?)\n\};', src, re.S):
        section = re.sub(r'_\d{3,}$', '', name)   # a second table of a section carries its template id
        rows = []
        for kind, args in re.findall(r'\b(ROW|CODE|END_APPLY)\(([^)]*)\)', body):
            parts = [a.strip() for a in args.split(',')]
            key = parts[0].strip('"')
            ids = [int(a) for a in parts[1:] if re.match(r'^-?\d+$', a)] if kind == 'ROW' else []
            rows.append((key, ids))
        tables.append((section, rows))
    return tables


def read_texts(path, texts=None):
    """The display texts of the description data: {(section, key): text}."""
    texts = {} if texts is None else texts
    if not os.path.exists(path):
        return texts
    section = None
    with open(path, encoding='utf-8') as f:
        for line in f:
            m = re.match(r'^\s*include\s+"([^"]+)"', line)
            if m:
                read_texts(os.path.join(os.path.dirname(path), m.group(1)), texts)
                continue
            m = re.match(r'^\s*section\s+(\S+)', line)
            if m:
                section = m.group(1)
                continue
            m = re.match(r'^\s*record\s+text\s+(\S+)\s+(?:-|"[^"]*")\s+"(.*)"\s*$', line)
            if m and section and m.group(2):
                texts.setdefault((section, m.group(1).lower()), m.group(2))
    return texts


def apply_texts(t, tables, texts):
    """Gives the template's caption and controls the texts its tables and the data name."""
    own = [rows for section, rows in tables
           if section in t['texts'] or (rows and rows[0][1] and t['id'] in rows[0][1])]
    own_sections = [section for section, rows in tables
                    if section in t['texts'] or (rows and rows[0][1] and t['id'] in rows[0][1])]
    common = [(s, rows) for s, rows in tables if s == 'Property_0']
    found = list(zip(own_sections, own)) + common
    for section, rows in found:
        if rows and section != 'Property_0':
            text = texts.get((section, rows[0][0].lower()))
            if text:
                t['caption'] = text
                break
    for c in all_controls(t):
        if c.text.startswith('='):
            # The template's own text, where the dialog's code sets one that no table here names.
            c.text = c.text[1:]
            continue
        for section, rows in found:
            hit = None
            for n, (key, ids) in enumerate(rows):
                if n == 0 and section != 'Property_0':
                    continue
                if c.id in ids and texts.get((section, key.lower())):
                    hit = texts[(section, key.lower())]
                    break
            if hit:
                c.text = hit
                break


def all_controls(t):
    for c in t['controls']:
        if not isinstance(c, str):
            yield c
            for m in c.members:
                yield m


# --- Layout ----------------------------------------------------------------------------------

def text_width(text):
    w = 0.0
    for ch in text:
        w += NARROW if ord(ch) < 0x2E80 or 0xFF61 <= ord(ch) <= 0xFF9F else WIDE
    return int(w + 0.999)


def natural_size(c):
    """A control's own width and height before its row stretches it."""
    if 'size' in c.attrs:
        w, h = c.attrs['size'].split('x')
        return int(w), int(h)
    h = int(c.attrs.get('h', HEIGHT[c.cls]))
    if 'hosts' in c.attrs:
        panes = [CHILD_SIZE[int(i)] for i in c.attrs['hosts'].split(',') if int(i) in CHILD_SIZE]
        if panes:
            return max(p[0] for p in panes) + 8, max(p[1] for p in panes) + 2 * TAB_STRIP + 6
    if c.id in PICTURES:
        return PICTURES[c.id]
    if c.covered and not is_frame(c):
        own = copy.copy(c)
        own.covered = []
        return max(natural_size(o)[0] for o in c.covered + [own]), h
    tw = text_width(c.text)
    if c.cls == 'static':
        w = tw + 2 if c.text else 36
    elif c.cls in ('check', 'radio'):
        w = 14 + tw + 2
    elif c.cls in ('button', 'defbutton'):
        w = max(50, tw + 14)
    elif c.cls == 'obutton':
        w = 50
    elif c.cls == 'ostatic':
        w = 10
    elif c.cls in ('edit', 'roedit'):
        w = 40
    elif c.cls == 'updown':
        w = 10
    elif c.cls in ('combo', 'ocombo'):
        w = FIELD_WIDTH
    elif c.cls == 'group':
        w = tw + 16
    else:
        w = FIELD_WIDTH
    return int(c.attrs.get('w', w)), h


def is_mark(c):
    return c.cls == 'ostatic' and 'size' not in c.attrs and c.id not in PICTURES


def make_rows(controls):
    """Groups controls into rows by the joining rules."""
    rows = []
    for n, c in enumerate(controls):
        after = controls[n + 1] if n + 1 < len(controls) else None
        prev = rows[-1][-1] if rows else None
        row = rows[-1] if rows else None
        join = False
        if prev is not None and c.joined and prev.cls not in ('group', 'separator') \
                and c.cls not in ('group', 'separator'):
            join = True
        elif prev is not None and prev.cls not in FULL and c.cls not in FULL:
            if False:
                join = True
            elif c.cls == 'updown' and prev.cls in ('edit', 'roedit'):
                join = True
            elif c.cls in ('edit', 'roedit') and prev.cls == 'static' and len(row) == 1:
                join = True
            elif c.cls == 'static' and prev.cls in ('edit', 'roedit', 'updown') \
                    and not (after is not None and after.cls in FIELDS | {'medit', 'romedit'}):
                # The unit or range text after a field (not the label of the next field or text
                # area).
                join = True
            elif is_mark(c) and not is_mark(prev) and prev.cls != 'ostatic':
                join = True
        if c.attrs.get('own') == '1':
            join = False
        if join:
            row.append(c)
        else:
            rows.append([c])
    return rows


def labelled(row):
    return len(row) > 1 and row[0].cls == 'static' and row[1].cls in FIELDS


def label_width(rows):
    """The width that the labels of fields take in a run of rows, so that their fields line up."""
    labels = [natural_size(r[0])[0] for r in rows if labelled(r)]
    return max(labels) if len(labels) > 1 else None


def row_size(row, width=None, label=None):
    """Places the row's controls from x 0 and returns its width and height. With a width, the
    last field or full-width control of the row stretches to it; with a label width, a field's
    label takes that width."""
    sizes = []
    for c in row:
        if c.cls == 'updown':
            continue
        w, h = natural_size(c)
        if is_frame(c):
            w = max(w, group_width(c))
            h = group_height(c)
        sizes.append([c, w, h])
    if labelled(row) and row[1].cls in ('combo', 'ocombo') and 'w' not in row[1].attrs:
        sizes[1][1] = LABELLED_FIELD
    if label is not None and labelled(row):
        sizes[0][1] = max(sizes[0][1], label)
    if width is not None:
        stretch = [s for s in sizes if s[0].cls in FULL or (s[0].cls in ('combo', 'ocombo') and 'w' not in s[0].attrs)]
        if stretch:
            # An up-down button widens its edit field by 10 (below).
            used = sum(s[1] for s in sizes) + 3 * (len(sizes) - 1) + 10 * sum(1 for c in row if c.cls == 'updown')
            if used < width:
                stretch[-1][1] += width - used
    height = max(s[2] for s in sizes)
    x = 0
    for c, w, h in sizes:
        c.x, c.w, c.h = x, w, h
        # Texts and marks sit on the middle of a taller row; boxes keep its top.
        c.y = (height - h) // 2 if c.cls in ('static', 'check', 'radio', 'ostatic') and h < height else 0
        if c.cls == 'static' and h < height:
            c.y = (height - h + 1) // 2
        x += w + (3 if not is_mark(c) else 3)
    for c in row:
        if c.cls == 'updown':
            # Inside its edit field's right end.
            buddy = row[row.index(c) - 1]
            buddy.w += 10
            c.x, c.y, c.w, c.h = buddy.x + buddy.w - 10, buddy.y, 10, buddy.h
            for o in row[row.index(c) + 1:]:
                o.x += 10
            x += 10
    return x - 3, height


def is_frame(c):
    """A group box, or a tab control with the controls of its page indented under it."""
    return c.cls == 'group' or (c.cls == 'tab' and bool(c.members))


def pad(g):
    return TAB_PAD if g.cls == 'tab' else GROUP_PAD


def group_width(g):
    rows = make_rows(g.members)
    label = label_width(rows)
    inner = max([row_size(r, label=label)[0] for r in rows] or [0])
    return max(text_width(g.text) + 16, inner + pad(g)[0] + pad(g)[2])


def group_height(g):
    rows = make_rows(g.members)
    h = pad(g)[1] + pad(g)[3]
    for r in rows:
        h += row_size(r)[1] + ROW_GAP
    return h - (ROW_GAP if rows else 0) + (0 if rows else 4)


def place_rows(rows, x0, y0, width, out):
    """Places rows one below the other from (x0, y0) in the given width; returns the bottom."""
    y = y0
    label = label_width(rows)
    for r in rows:
        _, h = row_size(r, width, label)
        for c in r:
            c.x += x0
            c.y += y
            out.append(c)
            if is_frame(c):
                inner = width if c.w >= width else c.w
                c.w = inner
                place_rows(make_rows(c.members), c.x + pad(c)[0], c.y + pad(c)[1],
                           inner - pad(c)[0] - pad(c)[2], out)
        y += h + ROW_GAP
    return y - ROW_GAP


def nest(controls):
    """Puts the controls indented under a group into it."""
    top = []
    group = None
    for c in controls:
        if not isinstance(c, str):
            c.members = []
    for c in controls:
        if isinstance(c, str):
            group = None
            top.append(c)
        elif group is not None and c.indent > group.indent:
            group.members.append(c)
        else:
            top.append(c)
            group = c if c.cls in ('group', 'tab') else None
    return top


def layout(t):
    """Places the controls; returns them in tab order and the dialog's size."""
    kind = t['kind']
    controls = nest(t['controls'])
    flat = [c for c in controls if not isinstance(c, str)]
    bottom = [c for c in flat if kind == 'dialog' and c.id in DIALOG_BUTTONS]
    default = [c for c in flat if kind == 'dialog' and c.id == DEFAULT_BUTTON]
    line = [c for c in flat if kind == 'dialog' and c.id == 1069 and c.cls == 'separator']
    side, side_rows = [], []
    if kind == 'page':
        by_id = {c.id: c for c in flat}
        for ids in PAGE_SIDE:
            here = [by_id[i] for i in ids if i in by_id]
            if here:
                side_rows.append(here)
            side += here
    if side_rows and side_rows[0][0].id not in PICTURES:
        # A page without a preview keeps its common items under its own controls.
        side, side_rows = [], []
    over = [c for c in flat if 'over' in c.attrs]
    for c in flat:
        c.covered = [o for o in over if int(o.attrs['over']) == c.id]
    apart = set(map(id, bottom + default + line + side + over))
    body = [c for c in controls if isinstance(c, str) or id(c) not in apart]
    band = []
    if 'band' in body:
        at = body.index('band')
        body, band = body[:at], [c for c in body[at + 1:] if not isinstance(c, str)]

    # Columns: the page's side column first, then the body's rows until a column is full.
    columns = []
    if side_rows:
        columns.append(side_rows)
    limit = COLUMN_HEIGHT[kind]
    current, height = [], 0
    chunks, chunk = [], []
    for c in body:
        if c == 'column':
            chunks.append(chunk)
            chunk = []
        else:
            chunk.append(c)
    chunks.append(chunk)
    for chunk in chunks:
        rows = make_rows(chunk)
        # A label alone on its row stays with the list or field below it.
        blocks = []
        for r in rows:
            if blocks and len(blocks[-1][-1]) == 1 and blocks[-1][-1][0].cls == 'static' \
                    and r[0].cls in ('combo', 'ocombo', 'listbox', 'listview', 'olistview', 'medit', 'romedit', 'edit',
                                 'roedit'):
                blocks[-1].append(r)
            else:
                blocks.append([r])
        for block in blocks:
            h = sum(row_size(r)[1] for r in block) + ROW_GAP * (len(block) - 1)
            if current and height + ROW_GAP + h > limit:
                columns.append(current)
                current, height = [], 0
            current += block
            height += h + (ROW_GAP if height else 0)
        if current:
            columns.append(current)
        current, height = [], 0

    placed = []
    x = MARGIN
    bottom_y = MARGIN
    for rows in columns:
        label = label_width(rows)
        width = max([row_size(r, label=label)[0] for r in rows] + [MIN_COLUMN[kind]])
        if rows is columns[0] and side_rows and side_rows[0][0].id in PICTURES:
            width = max(width, PICTURES[side_rows[0][0].id][0])
        bottom_y = max(bottom_y, place_rows(rows, x, MARGIN, width, placed))
        x += width + COLUMN_GAP
    width = max(x - COLUMN_GAP + MARGIN, 2 * MARGIN + MIN_COLUMN[kind])
    if band:
        rows = make_rows(band)
        inner = max([width - 2 * MARGIN] + [row_size(r)[0] for r in rows])
        bottom_y = place_rows(rows, MARGIN, bottom_y + ROW_GAP, inner, placed)
        width = inner + 2 * MARGIN
    height = bottom_y + MARGIN
    buttons = bottom + default
    if buttons:
        bw = max([50] + [natural_size(c)[0] for c in buttons])
        width = max(width, 2 * MARGIN + (len(buttons) + 1) * (bw + 4))
        if line:
            sep = line[0]
            sep.x, sep.y, sep.w, sep.h = MARGIN, height - 2, width - 2 * MARGIN, 2
            placed.append(sep)
            height += 5
        bx = width - MARGIN - len(bottom) * (bw + 4) + 4
        for c in bottom:
            c.x, c.y, c.w, c.h = bx, height, bw, 14
            bx += bw + 4
            placed.append(c)
        for c in default:
            c.x, c.y, c.w, c.h = MARGIN, height, bw, 14
            placed.append(c)
        height += 14 + MARGIN
    elif line:
        sep = line[0]
        sep.x, sep.y, sep.w, sep.h = MARGIN, height - 2, width - 2 * MARGIN, 2
        placed.append(sep)
    for c in over:
        target = [p for p in placed if p.id == int(c.attrs['over'])]
        if not target:
            sys.exit('template %d: control %d is over %s, which is not placed' % (t['id'], c.id, c.attrs['over']))
        c.x, c.y, c.w, c.h = target[0].x, target[0].y, target[0].w, target[0].h
        placed.append(c)
        place_rows(make_rows(c.members), c.x + pad(c)[0], c.y + pad(c)[1], c.w - pad(c)[0] - pad(c)[2], placed)
    # Tab order: the template's own order.
    order = {id(c): n for n, c in enumerate(c for c in t['controls'] if not isinstance(c, str))}
    placed.sort(key=lambda c: order[id(c)])
    if kind == 'page':
        # Pages of one sheet share one size.
        width = max(width, PAGE_SIZE[0])
        height = max(height, PAGE_SIZE[1])
    return placed, width, height


PAGE_SIZE = (0, 0)


def quote(text):
    return '"' + text.replace('"', '""') + '"'


def control_line(c, first_radio):
    box = '%d, %d, %d, %d' % (c.x, c.y, c.w, c.h)
    t = quote(c.text)
    cid, cls = c.id, c.cls
    if cls == 'static':
        return 'LTEXT %s, %d, %s' % (t, cid, box)
    if cls == 'ostatic':
        return 'CONTROL "", %d, "Static", SS_OWNERDRAW | SS_NOTIFY, %s' % (cid, box)
    if cls == 'separator':
        return 'CONTROL "", %d, "Static", SS_ETCHEDHORZ, %s' % (cid, box)
    if cls == 'group':
        return 'GROUPBOX %s, %d, %s' % (t, cid, box)
    if cls == 'button':
        return 'PUSHBUTTON %s, %d, %s' % (t, cid, box)
    if cls == 'defbutton':
        return 'DEFPUSHBUTTON %s, %d, %s' % (t, cid, box)
    if cls == 'obutton':
        return 'CONTROL "", %d, "Button", BS_OWNERDRAW | WS_TABSTOP, %s' % (cid, box)
    if cls == 'check':
        return 'AUTOCHECKBOX %s, %d, %s, WS_TABSTOP' % (t, cid, box)
    if cls == 'radio':
        return 'AUTORADIOBUTTON %s, %d, %s%s' % (t, cid, box, ', WS_GROUP | WS_TABSTOP' if first_radio else '')
    if cls == 'edit':
        # password=1: the typed characters are not shown.
        secret = ' | ES_PASSWORD' if c.attrs.get('password') == '1' else ''
        return 'EDITTEXT %d, %s, ES_AUTOHSCROLL%s' % (cid, box, secret)
    if cls == 'roedit':
        return 'EDITTEXT %d, %s, ES_AUTOHSCROLL | ES_READONLY' % (cid, box)
    if cls == 'medit':
        return 'EDITTEXT %d, %s, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL' % (cid, box)
    if cls == 'romedit':
        return 'EDITTEXT %d, %s, ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY' % (cid, box)
    if cls == 'updown':
        # buddyint=0: the dialog writes the buddy's text itself (decimals), the control must not.
        setint = '' if c.attrs.get('buddyint') == '0' else 'UDS_SETBUDDYINT | '
        return ('CONTROL "", %d, "msctls_updown32", UDS_AUTOBUDDY | %sUDS_ALIGNRIGHT | '
                'UDS_ARROWKEYS | UDS_NOTHOUSANDS, %s' % (cid, setint, box))
    if cls in ('combo', 'ocombo'):
        owner = ' | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS' if cls == 'ocombo' else ''
        # sort=1: the list keeps its items in alphabetical order.
        owner += ' | CBS_SORT' if c.attrs.get('sort') == '1' else ''
        return 'COMBOBOX %d, %d, %d, %d, %d, CBS_DROPDOWNLIST%s | WS_VSCROLL | WS_TABSTOP' % (
            cid, c.x, c.y, c.w, DROP_HEIGHT, owner)
    # List boxes show whole rows only: the system rounds their height down to them (a part of a
    # row at the bottom would cut its text and pictures); integral=0 keeps the height as laid out.
    integral = 'LBS_NOINTEGRALHEIGHT | ' if c.attrs.get('integral') == '0' else ''
    if cls == 'listbox':
        # tabs=1: the items' texts have columns at the list's tab stops.
        tabs = 'LBS_USETABSTOPS | ' if c.attrs.get('tabs') == '1' else ''
        return 'LISTBOX %d, %s, LBS_NOTIFY | %s%sWS_VSCROLL | WS_BORDER | WS_TABSTOP' % (cid, box, tabs, integral)
    if cls == 'olistbox':
        # sort=0: the items stay in the order the code adds them.
        sort = '' if c.attrs.get('sort') == '0' else 'LBS_SORT | '
        return ('LISTBOX %d, %s, LBS_NOTIFY | %sLBS_OWNERDRAWFIXED | LBS_HASSTRINGS | %s'
                'WS_VSCROLL | WS_BORDER | WS_TABSTOP' % (cid, box, integral, sort))
    if cls in ('listview', 'olistview'):
        owner = 'LVS_OWNERDRAWFIXED | ' if cls == 'olistview' else ''
        return ('CONTROL "", %d, "SysListView32", LVS_REPORT | %sLVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | '
                'WS_TABSTOP, %s' % (cid, owner, box))
    if cls == 'tab':
        return 'CONTROL "", %d, "SysTabControl32", WS_TABSTOP, %s' % (cid, box)
    if cls == 'trackbar':
        # vert=1: a vertical trackbar.
        orient = 'TBS_VERT' if c.attrs.get('vert') == '1' else 'TBS_HORZ'
        return 'CONTROL "", %d, "msctls_trackbar32", %s | TBS_AUTOTICKS | WS_TABSTOP, %s' % (cid, orient, box)
    if cls == 'progress':
        return 'CONTROL "", %d, "msctls_progress32", WS_BORDER, %s' % (cid, box)
    raise ValueError(cls)


def write(templates, out):
    global PAGE_SIZE
    lines = [
        '// Dialog templates of TQDRLAVS. Generated by tools/dlgres/mkdlgres.py from templates.txt;',
        '// edit that file and run the script again.',
        '',
    ]
    # The pages share the size of the largest.
    page_size = {}
    for sheet in (True, False):
        sizes = [layout(t)[1:] for t in templates if t['kind'] == 'page' and (t['id'] in DOCUMENT_PAGES) == sheet]
        page_size[sheet] = (max(s[0] for s in sizes), max(s[1] for s in sizes)) if sizes else (0, 0)
    for t in templates:
        if t['kind'] == 'child':
            CHILD_SIZE[t['id']] = layout(t)[1:]
    for t in templates:
        PAGE_SIZE = page_size[t['id'] in DOCUMENT_PAGES]
        placed, width, height = layout(t)
        font = '9, "ＭＳ Ｐゴシック"' if t['id'] == 188 else '9, "MS Shell Dlg"'
        lines.append('// %d %s' % (t['id'], t['caption'] or '(child pane)'))
        lines.append('LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT')
        lines.append('%d DIALOG 0, 0, %d, %d' % (t['id'], width, height))
        lines.append('STYLE %s' % STYLE[t['kind']])
        if t['kind'] != 'child':
            lines.append('CAPTION %s' % quote(t['caption']))
        lines.append('FONT %s' % font)
        lines.append('BEGIN')
        prev = None
        for c in placed:
            lines.append('    ' + control_line(c, c.cls == 'radio' and prev != 'radio'))
            if c.cls != 'ostatic' or not is_mark(c):
                # A mark beside a radio button does not end its group.
                prev = c.cls
        lines.append('END')
        lines.append('')
    with open(out, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'rdlg', 'templates.txt')
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, 'rdlg', 'templates.rc')
    templates = parse(src)
    ids = [t['id'] for t in templates]
    if len(ids) != len(set(ids)):
        sys.exit('%s: a template id appears twice' % src)
    for t in templates:
        cids = [c.id for c in t['controls'] if not isinstance(c, str)]
        if len(cids) != len(set(cids)):
            sys.exit('%s: template %d names a control twice' % (src, t['id']))
    tables = read_tables(os.path.join(root, 'dproc', 'startup', 'disp_string_tables.cpp'))
    texts = read_texts(os.path.join(root, 'data', 'TQDRLAVD.zps'))
    for t in templates:
        apply_texts(t, tables, texts)
    write(templates, out)


if __name__ == '__main__':
    main()
