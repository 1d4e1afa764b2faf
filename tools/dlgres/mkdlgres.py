#!/usr/bin/env python3
"""Writes TQDRLAVS's dialog templates (rdlg/templates.rc, included by rdlg/TQDRLAVS.rc) from
rdlg/templates.txt.

Each template lists its controls by id and class; this script lays them out in columns of rows
(two controls a row, lists, frames and pictures across the column, up-down buttons beside their
edit field, the dialog buttons in a row at the bottom) sized for Japanese texts in a 9-point font,
and writes classic DIALOG resources in Japanese (1041).

    python3 tools/dlgres/mkdlgres.py [rdlg/templates.txt] [rdlg/templates.rc]
"""
import os
import re
import sys

COLUMN_WIDTH = 150      # dialog units, margins included
CELL_WIDTH = 68         # a control sharing its row (two fit a column)
COLUMN_HEIGHT = {'page': 250, 'dialog': 230, 'child': 160}
MARGIN = 7
ROW_GAP = 3

# Heights of each class, and whether it takes its column's whole width.
HEIGHT = {'static': 10, 'ostatic': 10, 'separator': 2, 'group': 10, 'button': 14, 'defbutton': 14,
          'obutton': 14, 'check': 10, 'radio': 10, 'edit': 12, 'roedit': 12, 'medit': 28, 'romedit': 28,
          'updown': 12, 'combo': 12, 'ocombo': 14, 'listbox': 48, 'listview': 60, 'tab': 14, 'trackbar': 14}
FULL = {'separator', 'group', 'medit', 'romedit', 'listbox', 'listview', 'tab', 'trackbar'}
# Pictures that the code draws across a whole area.
PICTURES = {1235: 92, 1104: 92, 1123: 40}
DROP_HEIGHT = 120       # combo boxes: the height of the open list

STYLE = {
    'page': 'DS_SETFONT | WS_CHILD | WS_DISABLED | WS_CAPTION',
    'dialog': 'DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU',
    'child': 'DS_SETFONT | DS_CONTROL | DS_3DLOOK | WS_CHILD | WS_CLIPSIBLINGS',
}


def parse(path):
    templates = []
    cur = None
    with open(path, encoding='utf-8') as f:
        for n, raw in enumerate(f, 1):
            line = raw.split('#', 1)[0].rstrip() if not raw.lstrip().startswith('"') else raw.rstrip()
            if not line.strip():
                continue
            m = re.match(r'^template\s+(\d+)\s+(page|dialog|child)\s+"([^"]*)"\s*$', line)
            if m:
                cur = {'id': int(m.group(1)), 'kind': m.group(2), 'caption': m.group(3), 'controls': []}
                templates.append(cur)
                continue
            m = re.match(r'^\s+(\d+)\s+(\w+)(?:\s+"([^"]*)")?\s*$', line)
            if not m or cur is None or m.group(2) not in HEIGHT:
                sys.exit('%s:%d: cannot read "%s"' % (path, n, line.strip()))
            cur['controls'].append((int(m.group(1)), m.group(2), m.group(3) or ''))
    return templates


def quote(text):
    return '"' + text.replace('"', '""') + '"'


def control_line(cid, cls, text, x, y, w, h, first_radio):
    box = '%d, %d, %d, %d' % (x, y, w, h)
    t = quote(text)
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
        return 'EDITTEXT %d, %s, ES_AUTOHSCROLL' % (cid, box)
    if cls == 'roedit':
        return 'EDITTEXT %d, %s, ES_AUTOHSCROLL | ES_READONLY' % (cid, box)
    if cls == 'medit':
        return 'EDITTEXT %d, %s, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL' % (cid, box)
    if cls == 'romedit':
        return 'EDITTEXT %d, %s, ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY' % (cid, box)
    if cls == 'updown':
        return ('CONTROL "", %d, "msctls_updown32", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | '
                'UDS_ARROWKEYS | UDS_NOTHOUSANDS, %s' % (cid, box))
    if cls in ('combo', 'ocombo'):
        owner = ' | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS' if cls == 'ocombo' else ''
        return 'COMBOBOX %d, %d, %d, %d, %d, CBS_DROPDOWNLIST%s | WS_VSCROLL | WS_TABSTOP' % (
            cid, x, y, w, DROP_HEIGHT, owner)
    if cls == 'listbox':
        return 'LISTBOX %d, %s, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP' % (cid, box)
    if cls == 'listview':
        return ('CONTROL "", %d, "SysListView32", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | '
                'WS_TABSTOP, %s' % (cid, box))
    if cls == 'tab':
        return 'CONTROL "", %d, "SysTabControl32", WS_TABSTOP, %s' % (cid, box)
    if cls == 'trackbar':
        return 'CONTROL "", %d, "msctls_trackbar32", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, %s' % (cid, box)
    raise ValueError(cls)


def layout(t):
    """Places the controls; returns the placed controls and the dialog's size."""
    kind = t['kind']
    limit = COLUMN_HEIGHT[kind]
    bottom = [c for c in t['controls'] if kind == 'dialog' and c[0] in (1, 2, 9, 1032)]
    body = [c for c in t['controls'] if c not in bottom]
    inner = COLUMN_WIDTH - 2 * MARGIN + 4
    placed = []
    col, y, x, row_h, max_y = 0, MARGIN, 0, 0, MARGIN

    def new_row():
        nonlocal y, x, row_h
        if x:
            y += row_h + ROW_GAP
        x, row_h = 0, 0

    for cid, cls, text in body:
        if cls == 'updown' and placed and placed[-1][1] in ('edit', 'roedit'):
            # Beside its buddy: the edit gives up the up-down's width.
            pcid, pcls, ptext, px, py, pw, ph = placed[-1]
            placed[-1] = (pcid, pcls, ptext, px, py, pw - 10, ph)
            placed.append((cid, cls, text, px + pw - 10, py, 10, ph))
            continue
        full = cls in FULL or cid in PICTURES
        h = PICTURES.get(cid, HEIGHT[cls])
        w = inner if full else 12 if cls == 'ostatic' else CELL_WIDTH
        if full or x + w > inner:
            new_row()
        if y + h > MARGIN + limit:
            new_row()
            col, y = col + 1, MARGIN
        x0 = MARGIN + col * COLUMN_WIDTH
        placed.append((cid, cls, text, x0 + x, y, w, h))
        if full:
            y += h + ROW_GAP
            max_y = max(max_y, y)
        else:
            x += w + 2
            row_h = max(row_h, h)
            max_y = max(max_y, y + row_h)
    width = MARGIN + (col + 1) * COLUMN_WIDTH
    height = max_y + MARGIN
    if bottom:
        # The dialog buttons in one row at the bottom right.
        bw = 50
        width = max(width, MARGIN + len(bottom) * (bw + 4) + MARGIN)
        x = width - MARGIN - len(bottom) * (bw + 4) + 4
        for cid, cls, text in bottom:
            placed.append((cid, cls, text, x, height, bw, 14))
            x += bw + 4
        height += 14 + MARGIN
    return placed, width, height


def write(templates, out):
    lines = [
        '// Dialog templates of TQDRLAVS. Generated by tools/dlgres/mkdlgres.py from templates.txt;',
        '// edit that file and run the script again.',
        '',
    ]
    for t in templates:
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
        for cid, cls, text, x, y, w, h in placed:
            lines.append('    ' + control_line(cid, cls, text, x, y, w, h, cls == 'radio' and prev != 'radio'))
            prev = cls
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
        cids = [c[0] for c in t['controls']]
        if len(cids) != len(set(cids)):
            sys.exit('%s: template %d names a control twice' % (src, t['id']))
    write(templates, out)


if __name__ == '__main__':
    main()
