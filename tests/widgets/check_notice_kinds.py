#!/usr/bin/env python3
"""Fails when a notice does not show the kind of what happened.

Reads every call in src/ that shows a transient notice or a message box (Model_MsgHelper's
showNotice, showNoticeOf, showMessage, showStateMessage, showTypedMessage, showFileMessage and
showMessageBox; usernotice::show and usernotice::showState) and every call of the small helpers that
pass a text on to one of them (found by following the text from parameter to parameter). For each call it works out the kind the
person sees (success, warning or error) and compares it with the kind that notice_kinds.tsv gives
the text: what the text reports happened, decided by reading the text.

- A text of the table (Text::X, textById(Text::X)) must be in notice_kinds.tsv.
- showNoticeOf takes its kind from usernotice::kindOf: the success and failure lists of
  src/app/user_notices.cpp, every other text a warning.
- A call whose text is not a constant of the table (a path, a composed text) must be listed in
  DYNAMIC below with the kind it shows and why; a new one fails until it is classified.
- No text that says something failed or could not be done may be classified a success.

usage: check_notice_kinds.py <checkout> <text_ids.h> [<kinds table>]
With a kinds table of its own (a fixture of faults), the list of DYNAMIC calls is not used.
"""
import functools
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else '.'
ids_header = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, 'build', 'src', 'app', 'generated',
                                                                 'app', 'text_ids.h')
here = os.path.dirname(os.path.abspath(__file__))
kinds_table = sys.argv[3] if len(sys.argv) > 3 else os.path.join(here, 'notice_kinds.tsv')

KINDS = ('success', 'warning', 'error')

# Calls whose text is not a constant of the table: (file, a piece of the call's text, the kind the
# person sees, why that kind is right). Each must match exactly one call.
DYNAMIC = [
    # Saved files: the notice links to the file written.
    ('src/devicemgmt/widget_device_table.cpp', 'showTypedMessage(path, 3, true', 'success', 'the exported list'),
    ('src/attendance/kx_attendance.cpp', 'showTypedMessage(path, 3, true', 'success', 'the exported report'),
    ('src/face/library/kx_export_face_pic_dlg.cpp', 'showTypedMessage(m_firstSaved, 4, true', 'success',
     'the first exported picture'),
    ('src/files/page/widget_menu_open_video.cpp', 'showTypedMessage(name, 1, true', 'success', 'the saved snapshot'),
    ('src/playback/pictures/kx_pic_playback_widget.cpp', 'showTypedMessage(path, 1, true', 'success',
     'the saved picture'),
    ('src/playback/playback_pane_mouse_modes.cpp', 'showTypedMessage(path, 1, true', 'success',
     'the saved snapshot'),
    ('src/playback/widget_playback_video.cpp', 'showTypedMessage(m_recordFile, 2, true', 'success',
     'the saved clip'),
    ('src/playback/widget_playback_video.cpp', 'showTypedMessage(path, 1, true', 'success', 'the saved snapshot'),
    ('src/logs/page/kx_log_page.cpp', 'showTypedMessage(path, 3, true', 'success', 'the exported log'),
    ('src/liveview/panes/video_pane_tools.cpp', 'showTypedMessage(file, 1, true', 'success', 'the saved snapshot'),
    ('src/localplayback/local_playback_page.cpp', 'showTypedMessage(path, 1, true', 'success',
     'the saved snapshot'),
    ('src/localplayback/local_playback_page.cpp', 'showTypedMessage(path, 2, true', 'success', 'the saved clip'),
    # Composed texts.
    ('src/devicemgmt/widget_device_add.cpp', 'showNotice(m_lastRefusal, NoticeKind::Warning)', 'warning',
     'the typed address, port or name refused, naming the field'),
    ('src/devicemgmt/widget_device_table.cpp', 'showNotice(text, NoticeKind::Error)', 'error',
     'the devices the database did not delete'),
    ('src/devicemgmt/widget_device_table.cpp', 'showNotice(m_lastImportReport', 'kind-arg',
     'the import report: an error when a device was not stored, else a success'),
    ('src/shell/kx_wind_base.cpp', 'showNotice(refusal, NoticeKind::Warning)', 'warning',
     'a page refused to open, naming why'),
    ('src/shell/widget_config.cpp', 'showTypedMessage(notice, 0, true', 'success',
     'the settings saved (the text names what changes at the next start)'),
    ('src/files/page/file_management_work.cpp', 'showTypedMessage(text, type, true', 'success',
     'the saved file of a job'),
    ('src/liveview/tools/layout_menu.cpp', 'showNotice(error, NoticeKind::Error)', 'error',
     'the custom layout could not be stored'),
    ('src/liveview/tools/view_screen.cpp', 'showNotice(text, NoticeKind::Warning)', 'warning',
     'channels of a saved view not opened, by name'),
    ('src/localplayback/local_playback_page.cpp', 'showNotice(names + QLatin1Char', 'kind-arg',
     'a text of the table in its own kind, after the names of the files or panes it concerns'),
    ('src/startup/client_session.cpp', 'showMessageBox(m_title, m_text, 0, true)',
     'error', 'the client ended abnormally last time, or data of an earlier installation was not merged'),
    ('src/widgets/model_msg_helper.cpp', 'showNotice(text, kind)', 'kind-arg',
     'the notices of the layers without widgets, of the kind they were given'),
    ('src/widgets/model_msg_helper.cpp', 'showStateMessage(text, success, defaultFailureText)', 'kind-arg',
     'the success or failure messages of the layers without widgets'),
    ('src/widgets/model_msg_helper.cpp', 'showNotice(textById(textId), usernotice::kindOf(textId))', 'kind-arg',
     'showNoticeOf itself'),
    ('src/files/page/file_management_work.cpp', 'notice(m_target, true, 2)', 'success', 'the converted recording'),
    ('src/files/page/file_management_work.cpp', 'notice(m_target, true, m_copyRecordings ? 2 : 1)', 'success',
     'the folder the files were copied to'),
    ('src/liveview/panes/video_pane_tools.cpp', 'showTypedMessage(m_recordFile, 2, result >= 0', 'kind-arg',
     'the clip: saved, or its stop failed (the clip is kept, named in red)'),
    ('src/alarms/config/widget_alarm_config.cpp', 'showNotice(QStringLiteral("Cannot set offline devices"), '
     'NoticeKind::Warning)', 'warning', 'the device of the channel is offline: nothing to set'),
    ('src/devicemgmt/widget_device_modify_new.cpp', 'showNotice(QStringLiteral("The port number cannot conflict"), '
     'NoticeKind::Warning)', 'warning', 'a typed port taken by another port of the device'),
    ('src/liveview/panes/video_grid.cpp', 'showNotice(text, NoticeKind::Warning)', ['ChannelNotOpened', 'SomeChannelsWereNotOpened'],
     'channels not opened, with why (offline, no permission)'),
    ('src/liveview/page/kx_preview_streams.cpp',
     'liveNotice(m_context.notices(), storeFailedText(stream), NoticeKind::Error)',
     ['TheMainStreamCouldNotBe', 'TheSubStreamCouldNotBe', 'TheMobileStreamCouldNotBe'], 'storeFailedText'),
    ('src/emap/page/kx_add_emap_widget.cpp', 'notice(problem)',
     ['ThePictureFileCannotBeRead', 'TheFileIsNotAPicture', 'ThePictureIsTooLargeA'], 'emappicture::messageId'),
    ('src/attendance/kx_repeat_visitors.cpp', 'onSearchEnded(textId, false)', ['TheDeviceHoldsNoFaces'],
     'RepeatVisitorSearch::end'),
    ('src/attendance/kx_repeat_visitors.cpp', 'onSearchEnded(textId, true)',
     ['TheRepeatVisitorSearchCouldNot', 'TheDeviceGaveSnapshotAndFeature'], 'RepeatVisitorSearch::fail'),
    ('src/device/device_iteminfo.cpp', 'usernotice::showState(textById(kNotices.value(loginState)), false',
     'error', 'a login that failed, by the reason the device gave'),
]

if len(sys.argv) > 3:
    DYNAMIC = []

ENTRY = re.compile(r'(?<![\w:])(?:usernotice::(show|showState)|(showNoticeOf|showNotice|showMessage|'
                   r'showStateMessage|showTypedMessage|showFileMessage|showMessageBox))\s*\(')

failures = []


def fail(where, what):
    failures.append('%s: %s' % (where, what))


def read(path):
    with open(path, encoding='utf-8') as f:
        return f.read()


def strip_comments(text):
    # Keeps offsets (and so line numbers): comments become spaces.
    def blank(m):
        return re.sub(r'[^\n]', ' ', m.group(0))
    return re.sub(r'//[^\n]*|/\*.*?\*/', blank, text, flags=re.S)


def split_args(text, start):
    """The arguments of the call whose '(' is at text[start], and the offset after its ')'."""
    depth, args, cur, i = 0, [], [], start
    quote = None
    while i < len(text):
        c = text[i]
        if quote:
            cur.append(c)
            if c == '\\':
                cur.append(text[i + 1])
                i += 1
            elif c == quote:
                quote = None
        elif c in '"\'':
            quote = c
            cur.append(c)
        elif c in '([{':
            depth += 1
            if depth > 1:
                cur.append(c)
        elif c in ')]}':
            depth -= 1
            if depth == 0:
                args.append(''.join(cur).strip())
                return args, i + 1
            cur.append(c)
        elif c == ',' and depth == 1:
            args.append(''.join(cur).strip())
            cur = []
        else:
            cur.append(c)
        i += 1
    return args, i


def norm(s):
    return re.sub(r'\s+', ' ', s).replace('( ', '(').replace(' )', ')')


# ---- the table's texts and their kinds -----------------------------------------------------------------

texts = {}
for line in read(ids_header).splitlines():
    m = re.match(r'\s*(\w+) = (-?\d+),\s*//\s?(.*)$', line)
    if m:
        texts[m.group(1)] = m.group(3)

expected = {}
for n, line in enumerate(read(kinds_table).splitlines(), 1):
    if not line.strip() or line.startswith('#'):
        continue
    parts = line.split('\t')
    if len(parts) < 2 or parts[1] not in KINDS:
        fail('%s:%d' % (os.path.basename(kinds_table), n), 'expected "<Text name><TAB>success|warning|error"')
        continue
    name, kind = parts[0], parts[1]
    if name not in texts:
        fail('%s:%d' % (os.path.basename(kinds_table), n), 'no text is named %s' % name)
        continue
    if name in expected:
        fail('%s:%d' % (os.path.basename(kinds_table), n), '%s is classified twice' % name)
    expected[name] = kind
    # An error is never a success.
    if kind == 'success' and re.search(r"could not|cannot|can't|failed|refused|not |no |error|full", texts[name],
                                       re.I):
        fail('%s:%d' % (os.path.basename(kinds_table), n), '"%s" reports a failure or a refusal, not a success' % texts[name])

# usernotice::kindOf: its two lists.
notices_cpp = strip_comments(read(os.path.join(root, 'src', 'app', 'user_notices.cpp')))
kind_of = {}
for listname, kind in (('successes', 'success'), ('failures', 'error')):
    m = re.search(r'static const Text::Id %s\[\] = \{(.*?)\};' % listname, notices_cpp, re.S)
    if not m:
        sys.exit('src/app/user_notices.cpp: no list "%s" in usernotice::kindOf' % listname)
    for name in re.findall(r'Text::(\w+)', m.group(1)):
        kind_of[name] = kind


def kind_of_text(name):
    return kind_of.get(name, 'warning')


NOTICE_KIND = re.compile(r'^NoticeKind::(Success|Warning|Error)$')


def literal_kind(expr):
    m = NOTICE_KIND.match(expr.strip())
    return m.group(1).lower() if m else None


def text_names(expr, rel=None):
    """The table's texts an expression shows: [(name, condition or None, branch)] or None."""
    e = re.sub(r'\s+', ' ', expr.strip()).replace(' .arg(', '.arg(')
    # A constant of the file: constexpr Text::Id kName = Text::X;
    m = re.fullmatch(r'(?:textById\()?(k\w+)\)?', e)
    if m and rel:
        c = re.search(r'\bText::Id\s+%s\s*=\s*Text::(\w+)\s*;' % m.group(1), sources.get(rel, ''))
        if c:
            e = e.replace(m.group(1), 'Text::' + c.group(1))
    m = re.match(r'^(?:textById\()?Text::(\w+)\)?(?:\.arg\(.*\))*$', e, re.S)
    if m:
        return [(m.group(1), None, None)]
    # A composed text (names of channels or files around a text of the table): the first text of
    # the table in it says what happened.
    if ' + ' in e or e.startswith('QStringLiteral("%1%2").arg('):
        m = re.search(r'textById\(Text::(\w+)\)', e)
        if m:
            return [(m.group(1), None, None)]
    m = re.match(r'^(?:textById\()?\(?(.+?)\s*\?\s*Text::(\w+)\s*:\s*Text::(\w+)\)?\)?(?:\.arg\(.*\))*$', e, re.S)
    if m:
        return [(m.group(2), norm(m.group(1)), True), (m.group(3), norm(m.group(1)), False)]
    return None


def kind_expr(expr, condition, branch):
    """The kind a NoticeKind expression gives on a branch of a condition, or None."""
    k = literal_kind(expr)
    if k:
        return k
    m = re.match(r'^(.+?)\s*\?\s*(NoticeKind::\w+)\s*:\s*(NoticeKind::\w+)$', expr.strip(), re.S)
    if m and condition is not None and norm(m.group(1)) == condition:
        return literal_kind(m.group(2) if branch else m.group(3))
    return None


def bool_kind(expr, condition, branch):
    e = expr.strip()
    if e == 'true':
        return 'success'
    if e == 'false':
        return 'error'
    if condition is not None and norm(e) == condition:
        return 'success' if branch else 'error'
    return None


def check_text(where, name, shown):
    if name not in texts:
        fail(where, 'no text is named %s' % name)
        return
    want = expected.get(name)
    if want is None:
        fail(where, '"%s" (%s) is shown as a notice but notice_kinds.tsv does not classify it' % (texts[name], name))
        return
    if shown != want:
        fail(where, '"%s" (%s) reports a %s but is shown as a %s' % (texts[name], name, want, shown))


def shown_kinds(entry, args, rel):
    """[(text expression, kind shown or a reason it is unknown)] of an entry call."""
    text = args[0] if args else ''
    if entry == 'showMessageBox':
        text = args[1] if len(args) > 1 else ''
    names = text_names(text, rel) or [(None, None, None)]
    out = []
    for name, cond, branch in names:
        if entry == 'showNoticeOf':
            shown = kind_of_text(name) if name else None
        elif entry in ('showNotice', 'show'):
            shown = kind_expr(args[1], cond, branch) if len(args) > 1 else None
        elif entry == 'showMessage':
            shown = 'success'
        elif entry in ('showStateMessage', 'showState'):
            shown = bool_kind(args[1], cond, branch) if len(args) > 1 else None
        elif entry == 'showTypedMessage':
            shown = bool_kind(args[2], cond, branch) if len(args) > 2 else None
        elif entry == 'showFileMessage':
            shown = 'success'
        elif entry == 'showMessageBox':
            shown = 'success' if len(args) > 2 and args[2].strip() == '2' else 'error'
        else:
            shown = None
        out.append((name, shown))
    return out


# ---- the calls -----------------------------------------------------------------------------------------

sources = {}
for dp, _, fns in os.walk(os.path.join(root, 'src')):
    for fn in sorted(fns):
        if fn.endswith(('.cpp', '.h')):
            path = os.path.join(dp, fn)
            sources[os.path.relpath(path, root).replace(os.sep, '/')] = strip_comments(read(path))
includes = {rel: set(re.findall(r'#include\s+"([^"]+)"', text)) for rel, text in sources.items()}

dynamic_used = [0] * len(DYNAMIC)


def line_of(text, offset):
    return text.count('\n', 0, offset) + 1


def dynamic_entry(rel, call):
    flat = norm(call)
    hits = [i for i, (f, piece, _, _) in enumerate(DYNAMIC) if f == rel and norm(piece) in flat]
    for i in hits:
        dynamic_used[i] += 1
    return DYNAMIC[hits[0]] if hits else None


DEFINITION = re.compile(r'(?:\b(\w+)\s*=\s*\[[^\]]*\]\s*|(?<![\w.>])(\w+)\s*)\(([^()]*)\)\s*(?:const\s*)?'
                        r'(?:override\s*)?(?:->\s*\w+\s*)?\{')
KEYWORDS = {'if', 'for', 'while', 'switch', 'catch', 'return'}


def body_end(text, brace):
    depth = 0
    for i in range(brace, len(text)):
        if text[i] == '{':
            depth += 1
        elif text[i] == '}':
            depth -= 1
            if depth == 0:
                return i
    return len(text)


def enclosing_definition(text, offset):
    """(name, parameter names) of the innermost function or named lambda around offset."""
    best = None
    for m in DEFINITION.finditer(text, 0, offset):
        name = m.group(1) or m.group(2)
        if name in KEYWORDS:
            continue
        if body_end(text, m.end() - 1) > offset:
            best = m
    if not best:
        return None
    params, defaults = [], []
    for p in best.group(3).split(','):
        defaults.append(p.split('=')[1].strip() if '=' in p else None)
        p = p.split('=')[0].strip()
        params.append(re.search(r'(\w+)\s*$', p).group(1) if re.search(r'\w\s*$', p) else '')
    return best.group(1) or best.group(2), params, defaults


def forwarded(text, offset, expr):
    """The parameter index of the enclosing definition that expr passes on, or None."""
    m = re.fullmatch(r'(?:textById\()?(\w+)\)?', expr.strip())
    if not m:
        return None
    found = enclosing_definition(text, offset)
    if not found or m.group(1) not in found[1]:
        return None
    i = found[1].index(m.group(1))
    counts = (sum(1 for d in found[2] if d is None), len(found[1]))
    return found[0], i, found[2][i], counts


def resolve_include(rel, inc):
    for cand in (os.path.join(os.path.dirname(rel), inc), os.path.join('src', inc)):
        cand = os.path.normpath(cand).replace(os.sep, '/')
        if cand in sources:
            return cand
    return None


included = {rel: {h for h in (resolve_include(rel, i) for i in inc) if h} for rel, inc in includes.items()}


@functools.lru_cache(maxsize=None)
def scope_of(rel, name):
    """The files whose calls of name may reach the helper of that name defined in rel: rel and the
    files that include (through other headers too) the header that declares it."""
    stem = os.path.splitext(rel)[0]
    header = rel if rel.endswith('.h') else stem + '.h'
    files = {rel}
    if header not in sources:
        return files
    reach = {header}
    changed = True
    while changed:
        changed = False
        for other, incs in included.items():
            if other not in reach and incs & reach:
                reach.add(other)
                changed = True
    return frozenset(files | reach)


# Helpers that pass a text on: (file, name) -> (index of the text, kind rule). The rule is 'kindOf',
# a kind, or ('arg', n, default): the kind the caller passes as argument n.
helpers = {}


def rule_of_entry(entry, args):
    if entry == 'showNoticeOf':
        return 'kindOf'
    if entry in ('showNotice', 'show'):
        k = literal_kind(args[1]) if len(args) > 1 else None
        return k
    if entry == 'showMessage' or entry == 'showFileMessage':
        return 'success'
    return None


def kind_by_rule(rule, tname, args, cond, branch):
    if rule == 'kindOf':
        return kind_of_text(tname)
    if isinstance(rule, tuple) and rule[0] == 'bool':
        return bool_kind(args[rule[1]], cond, branch) if rule[1] < len(args) else rule[2]
    if isinstance(rule, tuple):
        if rule[1] < len(args):
            return kind_expr(args[rule[1]], cond, branch)
        return rule[2]
    return rule


def check_call(rel, text, start, end, args, index, rule, label):
    where = '%s:%d' % (rel, line_of(text, start))
    call = text[start:end]
    arg = args[index] if index < len(args) else ''
    names = text_names(arg, rel)
    if names:
        for tname, cond, branch in names:
            shown = kind_by_rule(rule, tname, args, cond, branch)
            if shown is None:
                if dynamic_entry(rel, call):
                    continue
                fail(where, 'the kind of %s cannot be read: give it as NoticeKind::<kind> (%s)' % (tname, norm(call)))
            else:
                check_text(where, tname, shown)
        return
    listed = dynamic_entry(rel, call)
    if listed:
        if isinstance(listed[2], list):
            for tname in listed[2]:
                shown = kind_by_rule(rule, tname, args, None, None)
                check_text(where, tname, shown or 'unknown')
        return
    passed = forwarded(text, start, arg)
    if passed:
        name, i, _, counts = passed
        if isinstance(rule, tuple) and rule[1] < len(args) and rule[0] == 'bool':
            flag = forwarded(text, start, args[rule[1]])
            new_rule = ('bool', flag[1], bool_kind(flag[2] or '', None, None)) if flag else \
                bool_kind(args[rule[1]], None, None)
        elif isinstance(rule, tuple) and rule[1] < len(args):
            cond = re.fullmatch(r'(\w+)\s*\?\s*NoticeKind::Success\s*:\s*NoticeKind::Error', args[rule[1]].strip())
            kind_param = forwarded(text, start, args[rule[1]])
            flag = forwarded(text, start, cond.group(1)) if cond else None
            if flag:
                new_rule = ('bool', flag[1], bool_kind(flag[2] or '', None, None))
            else:
                new_rule = (('arg', kind_param[1], literal_kind(kind_param[2] or '') or rule[2]) if kind_param
                            else literal_kind(args[rule[1]]))
        else:
            new_rule = rule
        if (rel, name) not in helpers:
            helpers[(rel, name)] = (i, new_rule, counts, where)
        return
    fail(where, 'the text of this notice is not a text of the table: classify it in check_notice_kinds.py '
         '(%s)' % norm(call))


for rel, text in sorted(sources.items()):
    for m in ENTRY.finditer(text):
        entry = m.group(1) or m.group(2)
        before = text[max(0, m.start() - 40):m.start()]
        if re.search(r'(void|Model_MsgHelper::|\bbool)\s*$', before):
            continue
        args, end = split_args(text, m.end() - 1)
        if entry == 'showNotice' and len(args) == 1:
            continue  # a helper of the same name, checked with the helpers
        if entry == 'showNoticeOf':
            rule = 'kindOf'
        elif entry in ('showNotice', 'show'):
            rule = ('arg', 1, None)
        elif entry in ('showStateMessage', 'showState'):
            rule = ('bool', 1, None)
        elif entry == 'showTypedMessage':
            rule = ('bool', 2, None)
        else:
            rule = None
        kinds = shown_kinds(entry, args, rel)
        if all(name for name, _ in kinds):
            where = '%s:%d' % (rel, line_of(text, m.start()))
            for name, shown in kinds:
                if shown is None:
                    if dynamic_entry(rel, text[m.start():end]):
                        continue
                    fail(where, 'the kind of %s cannot be read: give it as NoticeKind::<kind> (%s)'
                         % (name, norm(text[m.start():end])))
                else:
                    check_text(where, name, shown)
            continue
        if rule is None:
            # A path or a composed text: listed, or a helper's parameter shown as a success or failure.
            if dynamic_entry(rel, text[m.start():end]):
                continue
            fail('%s:%d' % (rel, line_of(text, m.start())),
                 'the text of this notice is not a text of the table: classify it in check_notice_kinds.py (%s)'
                 % norm(text[m.start():end]))
            continue
        check_call(rel, text, m.start(), end, args, 0, rule, entry)

# The calls of the helpers, and of the helpers that pass a text on to those. Helpers of one name
# in different files: a call reaches the one of its own file, else the one whose header it includes
# itself, else one it includes through other headers. Found helpers may find further helpers: the
# calls are checked again until no new one turns up.
def rank(hrel, rel):
    if rel == hrel:
        return 0
    header = hrel if hrel.endswith('.h') else os.path.splitext(hrel)[0] + '.h'
    return 1 if header in included.get(rel, set()) else 2


helper_calls = {}
entry_failures = list(failures)
entry_dynamic = list(dynamic_used)
while True:
    known = dict(helpers)
    del failures[:]
    failures.extend(entry_failures)
    dynamic_used[:] = entry_dynamic
    helper_calls.clear()
    for key in sorted(known):
        hrel, name = key
        index, rule, (least, most), _ = known[key]
        call_re = re.compile(r'(?<![\w.])(?:\w+::|->|\.)?%s\s*\(' % re.escape(name))
        for rel in sorted(scope_of(hrel, name)):
            mine = rank(hrel, rel)
            if any(other != hrel and oname == name and rel in scope_of(other, name) and rank(other, rel) < mine
                   for other, oname in known):
                continue
            text = sources[rel]
            for m in call_re.finditer(text):
                before = text[max(0, m.start() - 60):m.start()]
                # Declarations and definitions.
                if re.search(r'(\bvoid|\bauto|inline void|\w+::|using\s+[\w:]+::)\s*$', before) or \
                        re.match(r'\w+\s*=\s*\[', text[m.start():m.start() + 60]):
                    continue
                args, end = split_args(text, text.index('(', m.start()))
                if index >= len(args) or not least <= len(args) <= most:
                    continue  # another function of that name
                if re.fullmatch(r'(?:const\s+)?(?:Text::Id|QString|const QString ?&)\s*\w+(?:\s*=.*)?',
                                args[index]):
                    continue
                helper_calls[key] = helper_calls.get(key, 0) + 1
                check_call(rel, text, m.start(), end, args, index, rule, name)
    if set(helpers) == set(known):
        break

# A text passed on to a helper nobody calls by name (a slot, a callback) cannot be followed.
for (hrel, name), count in sorted(((k, helper_calls.get(k, 0)) for k in helpers)):
    if count == 0:
        fail(helpers[(hrel, name)][3], '%s passes a text on to a notice, but no call of it was found: classify it in '
             'check_notice_kinds.py' % name)

for i, (f, piece, _, _) in enumerate(DYNAMIC):
    if dynamic_used[i] < 1:
        fail('check_notice_kinds.py', 'DYNAMIC entry %r of %s matches no call' % (piece, f))

# A text the table classifies must agree with usernotice::kindOf, which showNoticeOf uses everywhere.
for name, kind in sorted(expected.items()):
    if kind_of_text(name) != kind:
        fail('src/app/user_notices.cpp', '"%s" (%s) reports a %s but usernotice::kindOf gives a %s'
             % (texts[name], name, kind, kind_of_text(name)))

if failures:
    print('\n'.join(failures))
    print('%d notice(s) of the wrong or of no kind' % len(failures))
    sys.exit(1)
print('every notice shows the kind of what happened')
