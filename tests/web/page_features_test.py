#!/usr/bin/python3
"""The page around the editor in a real browser: the picture's size on every screen, touch,
drops while the editor asks, what the page says about files it cannot use, and saving back
into the game's folder.

    page_features_test.py CASE WEB_DIR NATIVE_BUILD_DIR

Exit status 77 (skipped) when the web page or the browser is not there.
"""
import base64
import json
import os
import shutil
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import web_test  # noqa: E402
from browser import EditorPage, Failure, parse_script, run_script  # noqa: E402
from web_test import SKIPPED, Case, check, files_of, read, same_picture  # noqa: E402

# Loads slot 0 and changes it, as the native replay would.
CHANGE = 'enter\ndclick 100 300\nkey a\nclick 188 140\nkey x\n'


def page_at(case, width, height, ratio=1, touch=False, query=None):
    """The page in a viewport of `width` x `height` CSS pixels at `ratio` device pixels each,
    with a touch screen (and a phone's viewport) when `touch`."""
    if not case.browser:
        case.page()
    b = case.browser
    b.set_viewport(width, height, ratio, touch)
    page = EditorPage(b)
    page.open(case.server.url + 'index.html' + (case.at_game() if query is None else query))
    return page


def picture(b):
    return b.evaluate('''(() => {
      const c = document.getElementById('screen'), r = c.getBoundingClientRect();
      const mid = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return {x: r.left, y: r.top, w: r.width, h: r.height, ratio: devicePixelRatio,
              smooth: getComputedStyle(c).imageRendering === 'auto',
              seen: mid === c || c.parentNode.contains(mid) && mid.id === 'typing',
              vw: document.documentElement.clientWidth,
              vh: document.documentElement.clientHeight};
    })()''')


# The picture as the screen shows it against the canvas's own pixels: each game pixel must
# show, in its colour, on at least one of the device pixels of its place, give or take one
# (a column the scaling dropped shows nowhere). SHOT is a screenshot of the viewport in device
# pixels.
SHOWN_SCRIPT = '''(async shot => {
  const image = await createImageBitmap(await (await fetch(shot)).blob(),
      {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
  const seen = new OffscreenCanvas(image.width, image.height)
      .getContext('2d', {willReadFrequently: true});
  seen.drawImage(image, 0, 0);
  const got = seen.getImageData(0, 0, image.width, image.height).data;
  const canvas = document.getElementById('screen');
  const own = new OffscreenCanvas(640, 480).getContext('2d', {willReadFrequently: true});
  own.drawImage(canvas, 0, 0);
  const want = own.getImageData(0, 0, 640, 480).data;
  const r = canvas.getBoundingClientRect(), ratio = devicePixelRatio;
  // What the page lays over the picture on purpose (the menu's button, a message) is not
  // the picture.
  const over = ['fold', 'message', 'typing', 'press'].map(id => document.getElementById(id))
      .filter(e => e && getComputedStyle(e).display !== 'none' &&
                   getComputedStyle(e).position === 'fixed' || e && e.id === 'typing' &&
                   getComputedStyle(e).display !== 'none')
      .map(e => e.getBoundingClientRect());
  const covered = (x, y) => over.some(o => x >= o.left - 1 && x <= o.right + 1 &&
                                           y >= o.top - 1 && y <= o.bottom + 1);
  const left = Math.round(r.left * ratio), top = Math.round(r.top * ratio);
  const wide = Math.round(r.width * ratio), high = Math.round(r.height * ratio);
  let count = 0, first = null, outside = 0;
  for (let y = 0; y < 480; ++y) {
    for (let x = 0; x < 640; ++x) {
      // Browsers round a fractional scale's edges their own way: a device pixel either side.
      const x1 = left + Math.floor(x * wide / 640) - 1;
      const x2 = left + Math.ceil((x + 1) * wide / 640) + 1;
      const y1 = top + Math.floor(y * high / 480) - 1;
      const y2 = top + Math.ceil((y + 1) * high / 480) + 1;
      if (covered(x1 / ratio, y1 / ratio) || covered(x2 / ratio, y2 / ratio)) continue;
      if (x2 > image.width || y2 > image.height) {
        ++outside;
        continue;
      }
      const j = (y * 640 + x) * 4;
      let shown = false;
      for (let Y = y1; Y < y2 && !shown; ++Y) {
        for (let X = x1; X < x2 && !shown; ++X) {
          const i = (Y * image.width + X) * 4;
          shown = got[i] === want[j] && got[i + 1] === want[j + 1] && got[i + 2] === want[j + 2];
        }
      }
      if (!shown) {
        if (!first) first = [x, y];
        ++count;
      }
    }
  }
  return {count: count, first: first, outside: outside};
})(SHOT)'''


def shown_as_drawn(b):
    """The comparison, from a screenshot between whose taking and the canvas's reading the
    editor presented no frame."""
    for _ in range(10):
        before = b.evaluate('quartermaster.state().presents')
        shot = base64.b64encode(b.screenshot()).decode()
        result = b.evaluate(SHOWN_SCRIPT.replace('SHOT', json.dumps('data:image/png;base64,' +
                                                                    shot)))
        if b.evaluate('quartermaster.state().presents') == before:
            return result
    raise Failure('the editor kept presenting frames')


def shown_text(b, selector):
    return b.evaluate('document.querySelector("%s").innerText' % selector)


# ---- The cases ----

def fit(case):
    """At every screen the picture is as large as the window allows, never below one device
    pixel a pixel unless smoothed, and keeps its size when a message or the list of saves
    appears; on a touch screen the header speaks of taps, and upright a phone says to turn."""
    drop = case.copy(case.game, 'drop')
    unsupported = []  # the screens this engine cannot be given here
    for width, height, ratio, touch in ((1280, 720, 1, False), (1920, 1080, 1, False),
                                        (1920, 970, 1, False), (800, 600, 1, False),
                                        (1024, 768, 1, True), (390, 844, 1, True),
                                        (390, 844, 2, True), (390, 844, 3, True),
                                        (844, 390, 3, True)):
        where = '%dx%d at %d' % (width, height, ratio)
        try:
            page = page_at(case, width, height, ratio, touch)
        except browser.Unsupported as e:
            unsupported.append('%s: %s' % (where, e))
            continue
        b = case.browser
        if touch:
            waiting = shown_text(b, '#waiting')
            check('Drop' not in waiting, '%s: a touch screen is asked to drop: "%s"' %
                  (where, waiting))
        page.drop(files_of(drop))
        page.wait_running()
        run_script(page, parse_script(CHANGE), None)
        before = picture(b)
        fits = min(width * ratio / 640, height * ratio / 480)
        scale = before['w'] * ratio / 640
        check(fits * 0.95 <= scale <= fits + 1e-6, '%s: the picture is %.0f CSS pixels wide at '
              '%.2f device pixels a pixel, where %.2f fit' % (where, before['w'], scale, fits))
        check(scale >= 1 or before['smooth'], '%s: %.2f device pixels a pixel, pixelated' %
              (where, scale))
        check(before['x'] >= 0 and before['y'] >= 0 and before['x'] + before['w'] <= width + 0.5
              and before['y'] + before['h'] <= height + 0.5, '%s: the picture leaves the '
              'window: %s' % (where, before))
        check(before['seen'], '%s: something covers the picture' % where)
        if not before['smooth']:
            # A browser whose window is smaller than the viewport shows less of the page.
            shown = shown_as_drawn(b)
            check(shown['count'] == 0, '%s: %d pixels of the picture show another colour, the '
                  'first at %s' % (where, shown['count'], shown['first']))
        page.key('s')  # SAVE: a download, a message and the list of saves
        case.downloads(1)
        b.when('s.saved.length > 0 && s.message.length > 0')
        after = picture(b)
        check((after['w'], after['h'], after['x'], after['y']) ==
              (before['w'], before['h'], before['x'], before['y']),
              '%s: the picture moved from %s to %s with the list of saves' % (where, before, after))

        # Folded away, the words come back with the menu's button.
        b.evaluate('document.body.classList.contains("folded") && '
                   'document.getElementById("fold").click()')
        header = shown_text(b, 'header')
        if touch:
            check('tap' in header and 'Alt+Enter' not in header and 'Drop' not in header,
                  '%s: a touch screen\'s header says "%s"' % (where, header))
        else:
            check('Alt+Enter' in header, '%s: the header says "%s"' % (where, header))
        turn = 'Turn the phone' in b.evaluate('document.body.innerText')
        check(turn == (touch and height > width), '%s: the page %s to turn the phone' %
              (where, 'asks' if turn else 'does not ask'))
    if unsupported:
        print('not in this engine: %s' % '; '.join(unsupported))
    case.quiet_console()


def question_drops(case):
    """Files dropped while the editor asks a question open once it is answered: the LOAD's
    save question and EXIT's, after which the credits end at once."""
    second = os.path.join(case.dir, 'second')
    os.makedirs(second)
    shutil.copy(os.path.join(case.game, 'PIRATES2.SAV'), second)
    for leaving, question in (('dclick 100 316\n', 'load-question.png'),
                              ('key x\n', 'exit-question.png')):
        drop = case.copy(case.game, 'drop-' + question)
        pictures = case.replay(CHANGE + leaving + 'shot %s\n' % question, drop, question)
        page = page_at(case, 1400, 1200, query=case.at_game(drop))
        page.drop(files_of(case.copy(case.game, 'again-' + question)))
        page.wait_running()
        run_script(page, parse_script(CHANGE + leaving), None)
        same_picture(page, pictures, question)
        page.taken()
        page.drop(files_of(second))
        case.browser.when('s.message.indexOf("answer its question") >= 0')
        page.key('n')
        # Well before the credits' 20 seconds would have run out.
        case.browser.when('s.runs >= 2 && s.running', timeout=8)
        listed = case.browser.evaluate('Module.FS.readdir(Module.FS.cwd())')
        check(sorted(listed) == ['.', '..', 'PIRATES2.SAV'], '%s: the new directory holds %s' %
              (question, listed))
    case.no_more_downloads()
    case.quiet_console()


def bad_files(case):
    """The page names what it cannot use: a file with a save's name that is not one, a zip;
    it shows when the keys no longer reach the editor; a new run starts without the messages
    of the last."""
    odd = os.path.join(case.dir, 'odd')
    os.makedirs(odd)
    with open(os.path.join(odd, 'PIRATES0.SAV'), 'wb') as f:
        f.write(b'not a saved game' * 500)
    page = page_at(case, 1400, 1200, query='')
    b = case.browser
    page.drop(files_of(odd))
    s = b.when('s.message.length > 0')
    check('PIRATES0.SAV is not a saved game' in s['message'], 'the page says "%s"' %
          s['message'])

    zipped = os.path.join(case.dir, 'zipped')
    os.makedirs(zipped)
    with zipfile.ZipFile(os.path.join(zipped, 'pirates.zip'), 'w') as z:
        z.write(os.path.join(case.game, 'PIRATES0.SAV'), 'PIRATES0.SAV')
    page = page_at(case, 1400, 1200, query='')
    page.drop(files_of(zipped))
    s = b.when('s.message.length > 0')
    check('unpack it first' in s['message'] and not s['running'], 'a zip: the page says "%s"' %
          s['message'])

    drop = case.copy(case.game, 'drop')
    page = page_at(case, 1400, 1200)
    page.drop(files_of(drop))
    page.wait_running()
    # Only a window that has the focus tells its page where the focus goes.
    if b.evaluate('document.hasFocus()'):
        hint = 'getComputedStyle(document.getElementById("typing")).display !== "none"'
        check(not b.evaluate(hint), 'the page asks for a click while the editor has the keys')
        b.evaluate('document.getElementById("stage").blur()')
        check(b.evaluate(hint), 'the keys no longer reach the editor, and the page does not say '
              'so')
        page.press(320, 240)  # a click on the picture gives the keys back
        page.taken()
        check(not b.evaluate(hint), 'the click on the picture did not give the keys back')

    run_script(page, parse_script(CHANGE + 'key s\nkey x\n'), None)
    case.downloads(1)
    page.wait_ended(1)
    b.evaluate('document.getElementById("again").click()')
    page.wait_running(2)
    check(page.state()['message'] == '', 'the new run shows "%s"' % page.state()['message'])
    case.quiet_console()


def downloads(case):
    """Without a folder to save into, each save is a download, and the list says which is the
    latest and that a second one of a file may come back renamed."""
    drop = case.copy(case.game, 'drop')
    page = page_at(case, 1400, 1200)
    b = case.browser
    page.drop(files_of(drop))
    page.wait_running()
    rows = 'Array.from(document.querySelectorAll("#saved li")).map(li => li.textContent)'
    run_script(page, parse_script(CHANGE + 'key s\n'), None)
    b.when('s.saved.length === 1')
    run_script(page, parse_script('dclick 100 316\nkey a\nclick 188 140\nkey x\nkey s\n'),
               None)
    b.when('s.saved.length === 2')
    listed = b.evaluate(rows)
    check('latest' not in listed[0] and listed[1].endswith('(the latest download)'),
          'the list of saves: %s' % listed)
    run_script(page, parse_script('key a\nclick 188 140\nkey x\nkey s\n'), None)
    case.downloads(3)
    listed = b.evaluate(rows)
    check(len(listed) == 2 and 'latest' not in listed[0] and
          'latest download; a browser may have numbered it, as in PIRATES1(1).SAV' in listed[1],
          'the list after a second save of the same file: %s' % listed)
    case.quiet_console()


# The origin's private folder stands for the game's folder the player opened.
FOLDER_WRITE = '''(async files => {
  const root = await navigator.storage.getDirectory();
  for (const [name, data] of files) {
    const out = await (await root.getFileHandle(name, {create: true})).createWritable();
    await out.write(Uint8Array.from(atob(data), c => c.charCodeAt(0)));
    await out.close();
  }
})(%s)'''
FOLDER_READ = '''(async () => {
  const root = await navigator.storage.getDirectory(), out = {};
  for await (const [name, handle] of root.entries()) {
    const bytes = new Uint8Array(await (await handle.getFile()).arrayBuffer());
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    out[name] = btoa(text);
  }
  return out;
})()'''


def folder_files(b):
    return {name: base64.b64decode(data) for name, data in b.evaluate(FOLDER_READ).items()}


def open_folder(case, files):
    """The page with the origin's own folder, holding `files`, opened as the game's."""
    page = page_at(case, 1400, 1200)
    b = case.browser
    if not b.evaluate('!!(navigator.storage && navigator.storage.getDirectory)'):
        raise browser.Unsupported('no folder of the origin\'s own to stand for the game\'s')
    b.evaluate(FOLDER_WRITE % json.dumps([[n, base64.b64encode(d).decode()]
                                           for n, d in files.items()]))
    b.evaluate('navigator.storage.getDirectory().then(d => quartermaster.openFolder(d))')
    page.wait_running()
    return page, b


def folder_save(case):
    """SAVE into an opened folder writes the file and its backup there, as the native editor
    writes them, and asks before writing over a file changed there since it was read."""
    original = {os.path.basename(p): read(p) for p in files_of(case.game)}
    native = case.copy(case.game, 'native')
    case.replay(CHANGE + 'key s\nkey a\nclick 188 140\nkey x\nkey s\n', native)
    page, b = open_folder(case, original)
    run_script(page, parse_script(CHANGE + 'key s\n'), None)
    b.when('s.message.indexOf("saved into its folder") >= 0')
    folder = folder_files(b)
    check(folder['PIRATES0.BAK'] == original['PIRATES0.SAV'], 'the backup is not the old file')
    first = folder['PIRATES0.SAV']
    check(first != original['PIRATES0.SAV'], 'the save did not reach the folder')

    # Another program writes the file meanwhile: the editor asks, NO leaves it, YES saves.
    other = original['PIRATES2.SAV']
    b.evaluate(FOLDER_WRITE % json.dumps([['PIRATES0.SAV', base64.b64encode(other).decode()]]))
    run_script(page, parse_script('key a\nclick 188 140\nkey x\nkey s\nkey n\n'), None)
    check(folder_files(b)['PIRATES0.SAV'] == other, 'NO wrote over the changed file')
    b.evaluate('document.getElementById("message").textContent = ""')
    run_script(page, parse_script('key s\nkey y\n'), None)
    b.when('s.message.indexOf("saved into its folder") >= 0')
    folder = folder_files(b)
    check(folder['PIRATES0.SAV'] == read(os.path.join(native, 'PIRATES0.SAV')),
          'the file saved over the changed one differs from the native save')
    check(folder['PIRATES0.BAK'] == other, 'the backup is not the file found changed')
    check(sorted(folder) == sorted(list(original) + ['PIRATES0.BAK']),
          'the folder holds %s' % sorted(folder))

    # Gone from the folder meanwhile: the editor asks, and YES puts it back.
    b.evaluate('navigator.storage.getDirectory().then(d => d.removeEntry("PIRATES0.SAV"))')
    b.evaluate('document.getElementById("message").textContent = ""')
    run_script(page, parse_script('key a\nclick 188 140\nkey x\nkey s\n'), None)
    check('PIRATES0.SAV' not in folder_files(b), 'the save did not ask about the file gone')
    run_script(page, parse_script('key y\n'), None)
    b.when('s.message.indexOf("saved into its folder") >= 0')
    check('PIRATES0.SAV' in folder_files(b), 'YES did not put the file back into the folder')
    case.no_more_downloads()
    case.quiet_console()


def folder_save_lower_case(case):
    """Files named in lower case keep their spelling in the folder: the backup of pirates0.sav
    is pirates0.bak, as the native editor names it."""
    original = {os.path.basename(p).lower(): read(p) for p in files_of(case.game)}
    page, b = open_folder(case, original)
    run_script(page, parse_script(CHANGE + 'key s\n'), None)
    b.when('s.message.indexOf("saved into its folder") >= 0')
    folder = folder_files(b)
    check(folder.get('pirates0.bak') == original['pirates0.sav'],
          'no backup in the save\'s spelling: the folder holds %s' % sorted(folder))
    check(sorted(folder) == sorted(list(original) + ['pirates0.bak']),
          'the folder holds %s' % sorted(folder))
    case.no_more_downloads()
    case.quiet_console()

def touches(b, kind, points):
    b.touch(kind, points)


def mark(b):
    return b.evaluate('document.getElementById("press").className')


def touch(case):
    """On a touch screen a tap is the left button, a long press the right one (with a mark
    while the finger is held), a swipe on the towns list turns the wheel, and the page has a
    full-screen button."""
    drop = case.copy(case.game, 'drop')
    pictures = case.replay('enter\ndclick 100 300\nkey t\npgdn\nclick 604 52 right\n'
                           'shot towns.png\nwheel up 2\nshot towns-wheel.png\nkey x\n'
                           'click 40 99\nshot alter.png\n')
    page = page_at(case, 1024, 768, 1, touch=True)
    b = case.browser
    page.drop(files_of(drop))
    page.wait_running()
    run_script(page, parse_script('enter\ndclick 100 300\nkey t\npgdn\n'), None)
    page.taken()

    touches(b, 'touchStart', [page.canvas_point(604, 52)])
    check(mark(b) == 'held', 'no mark under the finger: "%s"' % mark(b))
    page.inputs += 1  # the right button, once the finger has stayed
    page.taken()
    check(mark(b) == 'held armed', 'the mark does not show the right button: "%s"' % mark(b))
    touches(b, 'touchEnd', [])
    check(mark(b) == '', 'the mark stays after the finger has gone')
    same_picture(page, pictures, 'towns.png')

    # Down by two notches and a half of a swipe: the list goes two lines back.
    x, y = page.canvas_point(300, 200)
    touches(b, 'touchStart', [(x, y)])
    for dy in (20, 50, 80):
        touches(b, 'touchMove', [(x, y + dy)])
    touches(b, 'touchEnd', [])
    page.inputs += 1
    same_picture(page, pictures, 'towns-wheel.png')

    page.taken()
    page.key('x')
    page.taken()
    touches(b, 'touchStart', [page.canvas_point(40, 99)])
    touches(b, 'touchEnd', [])
    page.inputs += 1
    same_picture(page, pictures, 'alter.png')

    # The full-screen button, found through the folded menu.
    for button in ('fold', 'full-screen'):
        r = b.evaluate('(() => { const r = document.getElementById("%s")'
                       '.getBoundingClientRect(); return [r.left + r.width / 2, '
                       'r.top + r.height / 2]; })()' % button)
        touches(b, 'touchStart', [r])
        touches(b, 'touchEnd', [])
    check(b.evaluate(web_test.FULL_SCREEN % 'true') == 'stage',
          'the full-screen button did not put the picture in full screen')
    case.quiet_console()


def demo(case):
    """A visitor without the game tries the editor on the demo games of our own generator."""
    pictures = case.replay('enter\nshot main.png\ndclick 100 300\nshot loaded.png\n')
    page = page_at(case, 1400, 1200, query='')
    b = case.browser
    b.evaluate('document.getElementById("demo").click()')
    page.wait_running()
    check(b.evaluate('Module.FS.cwd()') == '/pirates', 'the demo runs in %s' %
          b.evaluate('Module.FS.cwd()'))
    run_script(page, parse_script('enter\n'), None)
    same_picture(page, pictures, 'main.png', skip=web_test.PATH_PANEL)
    run_script(page, parse_script('dclick 100 300\n'), None)
    same_picture(page, pictures, 'loaded.png', skip=web_test.PATH_PANEL)
    case.quiet_console()


def offline(case):
    """Hosted, the page can be installed (a manifest with its icons) and works without the
    network once it has been opened; from the disk it stays one file, with neither."""
    page = page_at(case, 1400, 1200)
    b = case.browser
    manifest = b.evaluate('fetch(document.querySelector("link[rel=manifest]").href)'
                          '.then(r => r.json())')
    icons = {i['sizes']: i['src'] for i in manifest['icons']}
    check(icons == {'192x192': 'icon-192.png', '512x512': 'icon-512.png'},
          'the manifest\'s icons: %s' % icons)
    for size, name in icons.items():
        got = b.evaluate('fetch("%s").then(r => r.blob()).then(createImageBitmap)'
                         '.then(i => i.width + "x" + i.height)' % name)
        check(got == size, '%s is %s' % (name, got))
    registered = b.evaluate('!navigator.serviceWorker ? "no service workers" : '
                            'navigator.serviceWorker.register("sw.js").then(() => true, '
                            'e => String(e))')
    if registered is not True:
        raise browser.Unsupported('the page\'s worker cannot be registered: %s' % registered)
    b.evaluate('navigator.serviceWorker.ready')
    # The next visit is the worker's, whether or not it took this one over (firefox at times
    # does not).
    page.open(case.server.url + 'index.html' + case.at_game())
    check(b.evaluate('!!navigator.serviceWorker.controller'),
          'the worker does not answer for the page on the next visit')
    b.evaluate('fetch("index.wasm").then(r => r.ok)')  # kept as the worker passes it on

    url = case.server.url
    case.server.close()  # no network from here on
    page.open(url + 'index.html' + case.at_game())
    drop = case.copy(case.game, 'drop')
    page.drop(files_of(drop))
    page.wait_running()
    pictures = case.replay('shot opening.png\n')
    same_picture(page, pictures, 'opening.png')

    page.open('file://' + os.path.join(case.web, 'quartermaster.html'))
    check(b.evaluate('!document.querySelector("link[rel=manifest]") && '
                     '!navigator.serviceWorker || !navigator.serviceWorker.controller'),
          'the page from the disk has a manifest or a worker')


CASES = {'fit': fit, 'touch': touch, 'demo': demo, 'offline': offline, 'downloads': downloads,
         'question_drops': question_drops, 'bad_files': bad_files, 'folder_save': folder_save,
         'folder_save_lower_case': folder_save_lower_case}


def main():
    return web_test.run_case(CASES, 'page_features_test.py')


if __name__ == '__main__':
    sys.exit(main())
