#!/usr/bin/python3
"""The web page in a real browser (Debian's chromium, firefox-esr or WebKitGTK's MiniBrowser),
against the native editor.

    web_test.py CASE WEB_DIR NATIVE_BUILD_DIR [chromium|firefox|webkit]

For each case the native replay tool runs a script on a demo game of our own generator and
keeps its pictures and saved files; the page in the browser gets the same files and the same
presses and keys, and must show the same pictures pixel for pixel and download the same bytes.
Exit status 77 (skipped) when the web page or the browser is not there, with the reason.
"""
import base64
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import (EditorPage, Failure, Server, open_browser, parse_script,  # noqa: E402
                     run_script)

HERE = os.path.dirname(os.path.abspath(__file__))
SKIPPED = 77
# The path panel of the main screen: the directory's name, which only the tests choose.
PATH_PANEL = [128, 16, 624, 39]


class Case:
    """A case's directory: the demo game, the native run's pictures, the browser."""

    def __init__(self, web, native, engine='chromium'):
        self.web, self.native, self.engine = web, native, engine
        self.dir = tempfile.mkdtemp(prefix='qm-web-')
        self.game = self.demo('pirates')  # where the native run works; the page's ?dir=
        self.browser = None
        self.server = None

    def demo(self, name):
        path = os.path.join(self.dir, name)
        subprocess.run([os.path.join(self.native, 'make_demo'), path], check=True,
                       stdout=subprocess.DEVNULL)
        return path

    def copy(self, source, name):
        """A copy of a directory, to drop on the page while the native run changes the first."""
        path = os.path.join(self.dir, name)
        shutil.copytree(source, path)
        return path

    def replay(self, script, directory=None, name='pics'):
        """Runs the native replay on `script` (its text) in `directory`; its pictures' folder.
        A script may stop with the editor still waiting (the replay's status 3)."""
        pictures = os.path.join(self.dir, name)
        os.makedirs(pictures, exist_ok=True)
        path = os.path.join(pictures, 'run.script')
        with open(path, 'w') as f:
            f.write(script)
        run = subprocess.run([os.path.join(self.native, 'replay'), '--dir',
                              directory or self.game, path], cwd=pictures,
                             stderr=subprocess.PIPE, text=True)
        if run.returncode not in (0, 3):
            raise Failure('the native replay failed (%d): %s' % (run.returncode, run.stderr))
        return pictures

    def page(self, query='', single=False):
        if not self.browser:
            self.browser = open_browser(self.engine)
            self.server = Server(self.web)
        url = ('file://' + os.path.join(self.web, 'quartermaster.html') if single
               else self.server.url + 'index.html')
        page = EditorPage(self.browser)
        page.open(url + query)
        return page

    def at_game(self, directory=None):
        return '?dir=' + (directory or self.game)

    def downloads(self, count):
        """The first `count` downloads of the page, each as (name, bytes), once complete."""
        return self.browser.take_downloads(count)

    def no_more_downloads(self):
        extra = self.browser.extra_downloads()
        check(not extra, 'unexpected downloads: %s' % extra)

    def quiet_console(self):
        errors = self.browser.console_errors()
        check(not errors, 'the page\'s console says: %s' % errors)

    def close(self):
        if self.browser:
            self.browser.close()
            self.server.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def check(condition, what):
    if not condition:
        raise Failure(what)


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def files_of(directory):
    return sorted(glob.glob(os.path.join(directory, '*')))


def same_picture(page, pictures, name, skip=None):
    r = page.screen_differs(os.path.join(pictures, name), skip=skip)
    check(r['count'] == 0, '%s: %d pixels differ, the first at (%d, %d)' %
          (name, r['count'], r['x'], r['y']))


# ---- The cases ----

def screens(case):
    """Every screen as the native replay draws it, and the saved file as it writes it; then
    the page offers to start again, on the files as saved."""
    drop = case.copy(case.game, 'drop')
    script = read(os.path.join(HERE, 'screens.script')).decode()
    pictures = case.replay(script)
    page = case.page(case.at_game())
    page.drop(files_of(drop))
    page.wait_running()
    cursors = {}
    hidden_on = ['opening.png', 'fame.png', 'credits.png']

    def shot(name, result):
        check(result['count'] == 0, '%s: %d pixels differ, the first at (%d, %d)' %
              (name, result['count'], result['x'], result['y']))
        if name == 'saved.png':
            # SAVE leaves the picture as it was, which the canvas shows before the key's press
            # has begun: the picture and the pointer count once the file is offered.
            case.browser.when('s.saved.indexOf("PIRATES0.SAV") >= 0')
            same_picture(page, pictures, name)
        cursors[name] = case.browser.evaluate(
            'getComputedStyle(document.getElementById("screen")).cursor')
    run_script(page, parse_script(script), pictures, on_shot=shot)
    page.wait_ended(1)

    # The editor's pointer is the canvas's cursor, at the canvas's scale, and none while the
    # editor hides it.
    hidden = [name for name, c in cursors.items() if c == 'none']
    check(hidden == hidden_on, 'no cursor on %s' % hidden)
    for name, c in cursors.items():
        if c != 'none':
            check(c.startswith('url("data:image/png;base64,'), '%s: the cursor is %s' %
                  (name, c[:40]))
            size = struct.unpack('>II', base64.b64decode(c[27:27 + 32])[16:24])
            check(size == (2 * 11, 2 * 18), '%s: the cursor is %dx%d' % ((name,) + size))

    # SAVE and the YES of the question each offer the file; the backup is never offered.
    saves = case.downloads(2)
    check([name for name, _ in saves] == ['PIRATES0.SAV'] * 2, 'downloads: %s' %
          [name for name, _ in saves])
    check(saves[1][1] == read(os.path.join(case.game, 'PIRATES0.SAV')),
          'the last download differs from the file the native run saved')
    check(saves[0][1] != saves[1][1], 'the two saves downloaded the same bytes')
    case.no_more_downloads()
    state = page.state()
    check(state['saved'] == ['PIRATES0.SAV'], 'the list of saved files: %s' % state['saved'])
    check(case.browser.evaluate('document.getElementById("saved").textContent')
          .count('download again') == 1, 'the saved file is not listed once with its link')

    # The page says the editor has closed and starts it again on the same files.
    check(case.browser.evaluate('!document.getElementById("closed").hidden && '
                                'document.getElementById("closed-text").textContent') ==
          'The editor has closed.', 'the page does not say that the editor has closed')
    case.browser.evaluate('document.getElementById("again").click()')
    page.wait_running(2)
    same_picture(page, pictures, 'opening.png')
    check(case.browser.evaluate('Module.FS.readFile("%s/PIRATES0.SAV").length' % case.game) ==
          len(saves[1][1]), 'the second run does not work on the saved files')
    case.quiet_console()


def drops(case):
    """Files and folders, dropped or picked, all start the editor on their directory."""
    folder = os.path.join(case.copy(case.game, 'folder/pirates'))
    pictures = case.replay('shot opening.png\nenter\nshot main.png\n')

    # A folder dropped, into the directory the native run used: the same main screen.
    page = case.page(case.at_game())
    page.drop([folder])
    page.wait_running()
    same_picture(page, pictures, 'opening.png')
    page.key('enter')
    same_picture(page, pictures, 'main.png')

    # Without a directory named, a folder keeps its name and loose files get one of their own;
    # a folder named like one of the page's own directories goes inside that one.
    dev = case.copy(folder, 'other/dev')
    for how, where, expected in (('drop', [folder], '/pirates'),
                                 ('drop', [dev], '/PIRATES/dev'),
                                 ('drop', files_of(folder), '/PIRATES'),
                                 ('pick', files_of(folder), '/PIRATES'),
                                 ('pick folder', [folder], '/pirates')):
        page = case.page()
        if how == 'drop':
            page.drop(where)
        else:
            page.pick(where, folder=how == 'pick folder')
        page.wait_running()
        cwd = case.browser.evaluate('Module.FS.cwd()')
        check(cwd == expected, '%s: the editor runs in %s, not %s' % (how, cwd, expected))
        page.key('enter')
        same_picture(page, pictures, 'main.png', skip=PATH_PANEL)
    case.quiet_console()


KEY_EVENTS = '''(() => {
  window.qmKeys = [];
  window.addEventListener('keydown', e => qmKeys.push([e.key, e.code, e.defaultPrevented]));
  window.qmPlace = [location.href, history.length];
})()'''


# The element in full screen once it is (true) or is not (false) in full screen; "timed out"
# when it has not changed within ten seconds.
FULL_SCREEN = '''new Promise(resolve => {
  const done = () => resolve(document.fullscreenElement && document.fullscreenElement.id);
  setTimeout(() => resolve('timed out'), 10000);
  if ((document.fullscreenElement !== null) === %s) done();
  else document.addEventListener('fullscreenchange', done, {once: true});
})'''


def keys(case):
    """The editor's keys reach it and leave the page alone; the keypad follows NumLock;
    Alt+Enter switches to full screen and back."""
    drop = case.copy(case.game, 'drop')
    pictures = case.replay('enter\ndclick 100 300\nkey o\nend\nshot log-end.png\nhome\n'
                           'shot log-home.png\nkey x\nkey x\nshot credits.png\nenter\n')
    page = case.page(case.at_game())
    page.drop(files_of(drop))
    page.wait_running()
    b = case.browser
    b.evaluate(KEY_EVENTS)
    run_script(page, parse_script('enter\ndclick 100 300\nkey o\n'), pictures)

    # The keypad: with NumLock its digits (1 is End here), without it the cursor keys.
    page.taken()
    page.keypad('1')
    same_picture(page, pictures, 'log-end.png')
    page.taken()
    page.keypad('home')
    same_picture(page, pictures, 'log-home.png')

    for name in ('pgdn', 'pgup', 'end', 'home', 'up', 'down', 'left', 'right', 'backspace'):
        page.taken()
        page.key(name)
    page.taken()
    page.key('enter', modifiers=['alt'], counts=False)
    if b.full_screen:
        check(b.evaluate(FULL_SCREEN % 'true') == 'stage',
              'Alt+Enter did not put the stage in full screen')
    page.key('enter', modifiers=['alt'], counts=False)
    if b.full_screen:
        check(b.evaluate(FULL_SCREEN % 'false') is None, 'Alt+Enter did not leave full screen')
    else:
        print('not checked in %s: full screen (the driven browser refuses it)' % b.engine)
    page.taken()
    page.key('esc')   # leaves the log
    page.taken()
    page.key('f10')   # EXIT on the main screen
    same_picture(page, pictures, 'credits.png')
    page.key('tab', counts=False)  # the browser's: it moves the focus on

    # A modifier comes as a key of its own in some engines; the page leaves those alone.
    typed = [k for k in b.evaluate('qmKeys') if k[0] not in ('Alt', 'Control', 'Shift', 'Meta')]
    kept = [k for k in typed if not k[2]]
    check([k[1] for k in kept] == ['Tab'], 'keys the page acted on: %s' % kept)
    check(len(typed) == 2 + 2 + 9 + 2 + 1 + 2, 'keys seen: %s' % typed)
    check(b.evaluate('location.href === qmPlace[0] && history.length === qmPlace[1]'),
          'the keys moved the page')
    case.quiet_console()


def leave(case):
    """Leaving the page asks while a change is not downloaded, and only then."""
    drop = case.copy(case.game, 'drop')
    page = case.page(case.at_game())
    page.drop(files_of(drop))
    page.wait_running()
    b = case.browser
    for step in ('enter', 'dclick', 'a', 'click', 'x'):
        page.taken()
        if step == 'dclick':
            page.press(100, 300, count=1)
            page.press(100, 300, count=2)
        elif step == 'click':
            page.press(188, 140)
        else:
            page.key(step)
    check(b.when('s.modified')['modified'], 'the page did not see the change')

    check(b.reload_asks(), 'the page did not ask before leaving with a change')
    page.taken()
    check(b.evaluate('quartermaster.state().running'), 'the editor is gone after staying')

    page.key('s')  # SAVE: the change comes as a download
    saves = case.downloads(1)
    check(saves[0][0] == 'PIRATES0.SAV', 'downloaded %s' % saves[0][0])
    b.when('!s.modified')
    check(not b.reload_asks(), 'the page asked again after the download')
    case.quiet_console()


def bad_input(case):
    """Files the editor cannot use: a message on the page, or the editor's own behaviour for
    them; a game with changes is never dropped without the save question."""
    b = None

    def message(text):
        s = b.when('s.message.length > 0')
        check(text in s['message'], 'the page says "%s", not "%s"' % (s['message'], text))
        check(not s['running'], 'the editor started')

    page = case.page()
    b = case.browser
    page.drop([])
    message('Nothing came with that drop')

    notes = os.path.join(case.dir, 'notes')
    os.makedirs(notes)
    with open(os.path.join(notes, 'README.TXT'), 'w') as f:
        f.write('no saves here\n')
    page = case.page()
    page.drop([notes])
    message('The folder notes holds none of the game\'s files')

    big = os.path.join(case.dir, 'big')
    os.makedirs(big)
    with open(os.path.join(big, 'PIRATES3.SAV'), 'wb') as f:
        f.truncate(100 * 1024 * 1024)
    page = case.page()
    page.drop(files_of(big))
    message('PIRATES3.SAV is 100 MB, far larger than a saved game: it was left out.')

    # A file that is not a save is not listed, as on the desktop.
    odd = os.path.join(case.dir, 'odd')
    os.makedirs(odd)
    with open(os.path.join(odd, 'PIRATES0.SAV'), 'wb') as f:
        f.write(b'not a saved game' * 500)
    shutil.copy(os.path.join(case.game, 'PIRATES1.SAV'), odd)
    drop = case.copy(odd, 'odd-drop')
    second = os.path.join(case.dir, 'second')
    os.makedirs(second)
    shutil.copy(os.path.join(case.game, 'PIRATES2.SAV'), second)
    script = ('shot opening.png\nenter\nshot main.png\ndclick 100 316\nkey a\nclick 188 140\n'
              'key x\nclose\nshot question.png\nkey y\n')
    pictures = case.replay(script, odd)
    page = case.page(case.at_game(odd))
    page.drop(files_of(drop))
    page.wait_running()
    run_script(page, parse_script(script.split('close')[0]), pictures)

    # A second drop while the loaded game has changes: the editor asks first, as on closing.
    page.taken()
    page.drop(files_of(second))
    same_picture(page, pictures, 'question.png')
    page.key('y')
    saves = case.downloads(1)
    check(saves[0][1] == read(os.path.join(odd, 'PIRATES1.SAV')),
          'the save before the second drop differs from the native one')
    page.wait_running(2)
    same_picture(page, pictures, 'opening.png')
    listed = case.browser.evaluate('Module.FS.readdir(Module.FS.cwd())')
    check(sorted(listed) == ['.', '..', 'PIRATES2.SAV'], 'the new directory holds %s' % listed)
    case.quiet_console()


ICON_SIZES = '''
Promise.all([...document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]')]
  .map(link => new Promise(done => {
    const image = new Image();
    image.onload = () => done(link.rel + ' ' + image.naturalWidth + 'x' + image.naturalHeight);
    image.onerror = () => done(link.rel + ' ' + link.getAttribute('href').slice(0, 40) + ' failed');
    image.src = link.href;
  })))
'''


def icons(case):
    """The page's icons load, beside index.html and inside the one-file page."""
    page = case.page()
    sizes = case.browser.evaluate(ICON_SIZES)
    check(sizes == ['icon 256x256', 'icon 32x32', 'apple-touch-icon 180x180'],
          'the icons of index.html: %s' % sizes)
    for name, size in [('icon-192.png', 192), ('icon-512.png', 512)]:
        got = case.browser.evaluate('new Promise(done => { const i = new Image(); '
                                    'i.onload = () => done(i.naturalWidth); '
                                    'i.onerror = () => done(0); i.src = "%s"; })' % name)
        check(got == size, '%s: %s pixels wide' % (name, got))
    page = case.page(single=True)
    sizes = case.browser.evaluate(ICON_SIZES)
    check(sizes == ['icon 256x256'], 'the icons of the one-file page: %s' % sizes)
    check(case.browser.evaluate('document.querySelector(\'link[rel~="icon"]\').href.slice(0, 5)')
          == 'data:', 'the one-file page does not carry its icon')
    case.quiet_console()


def single_file(case):
    """The one-file page works opened from the disk."""
    drop = case.copy(case.game, 'drop')
    script = 'shot opening.png\nenter\ndclick 100 300\nshot loaded.png\nkey s\n'
    pictures = case.replay(script + 'key x\nenter\n')
    page = case.page(case.at_game(), single=True)
    check(case.browser.evaluate('location.protocol') == 'file:', 'not opened from the disk')
    page.drop(files_of(drop))
    page.wait_running()
    run_script(page, parse_script(script), pictures)
    saves = case.downloads(1)
    check(saves[0][1] == read(os.path.join(case.game, 'PIRATES0.SAV')),
          'the download differs from the file the native run saved')
    case.quiet_console()


def layout(case):
    """The page never scrolls sideways: nothing of it (a file input's own button hidden in its
    label) reaches past the window, before the editor runs and while it does."""
    drop = case.copy(case.game, 'drop')
    page = case.page(case.at_game())
    wide = ('(() => { const d = document.documentElement; '
            'return [d.scrollWidth, d.clientWidth, document.body.scrollWidth]; })()')
    for when in ('waiting for files', 'running'):
        if when == 'running':
            page.drop(files_of(drop))
            page.wait_running()
        scroll, window, body = case.browser.evaluate(wide)
        check(scroll <= window and body <= window, '%s: the page is %d px wide in a window of %d'
              % (when, max(scroll, body), window))
    case.quiet_console()


CASES = {'screens': screens, 'drops': drops, 'keys': keys, 'leave': leave,
         'bad_input': bad_input, 'single_file': single_file, 'layout': layout,
         'icons': icons}


def run_case(cases, program):
    """Runs the case the command line names, in the engine it names, from `cases`."""
    engines = browser.ENGINES
    if len(sys.argv) not in (4, 5) or sys.argv[1] not in cases or (
            len(sys.argv) == 5 and sys.argv[4] not in engines):
        print('usage: %s %s WEB_DIR NATIVE_BUILD_DIR [%s]' %
              (program, '|'.join(cases), '|'.join(engines)), file=sys.stderr)
        return 2
    name, web, native = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    engine = sys.argv[4] if len(sys.argv) == 5 else 'chromium'
    why = browser.missing(engine)
    if why:
        print('skipped: %s cannot run here: %s' % (engine, why))
        return SKIPPED
    for need in ('index.html', 'quartermaster.html'):
        if not os.path.exists(os.path.join(web, need)):
            print('skipped: no %s in %s (make web builds it)' % (need, web))
            return SKIPPED
    case = Case(web, native, engine)
    try:
        cases[name](case)
    except browser.Unsupported as e:
        print('skipped: %s in %s: %s' % (name, engine, e))
        return SKIPPED
    except Failure as e:
        print('FAILED in %s: %s' % (engine, e), file=sys.stderr)
        return 1
    finally:
        case.close()
    print('passed: %s in %s' % (name, engine))
    return 0



def main():
    return run_case(CASES, 'web_test.py')

if __name__ == '__main__':
    sys.exit(main())
