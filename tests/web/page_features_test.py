#!/usr/bin/python3
"""The page around the editor in a real browser: the picture's size on every screen, touch,
drops while the editor asks, what the page says about files it cannot use, and saving back
into the game's folder.

    page_features_test.py CASE WEB_DIR NATIVE_BUILD_DIR

Exit status 77 (skipped) when the web page or the browser is not there.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import web_test  # noqa: E402
from browser import EditorPage, Failure, parse_script, run_script  # noqa: E402
from web_test import SKIPPED, Case, check, files_of, same_picture  # noqa: E402

# Loads slot 0 and changes it, as the native replay would.
CHANGE = 'enter\ndclick 100 300\nkey a\nclick 188 140\nkey x\n'


def page_at(case, width, height, ratio=1, touch=False, query=None):
    """The page in a viewport of `width` x `height` CSS pixels at `ratio` device pixels each,
    with a touch screen (and a phone's viewport) when `touch`."""
    if not case.browser:
        case.page()
    b = case.browser
    b.call('Emulation.setDeviceMetricsOverride', width=width, height=height,
           deviceScaleFactor=ratio, mobile=touch)
    b.call('Emulation.setTouchEmulationEnabled', enabled=touch, maxTouchPoints=5 if touch else 1)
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


def shown_text(b, selector):
    return b.evaluate('document.querySelector("%s").innerText' % selector)


# ---- The cases ----

def fit(case):
    """At every screen the picture is as large as the window allows, never below one device
    pixel a pixel unless smoothed, and keeps its size when a message or the list of saves
    appears; on a touch screen the header speaks of taps, and upright a phone says to turn."""
    drop = case.copy(case.game, 'drop')
    for width, height, ratio, touch in ((1280, 720, 1, False), (1920, 1080, 1, False),
                                        (1920, 970, 1, False), (800, 600, 1, False),
                                        (1024, 768, 1, True), (390, 844, 1, True),
                                        (390, 844, 2, True), (390, 844, 3, True),
                                        (844, 390, 3, True)):
        where = '%dx%d at %d' % (width, height, ratio)
        page = page_at(case, width, height, ratio, touch)
        b = case.browser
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
    case.quiet_console()


CASES = {'fit': fit}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        print('usage: page_features_test.py %s WEB_DIR NATIVE_BUILD_DIR' % '|'.join(CASES),
              file=sys.stderr)
        return 2
    name, web, native = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    if not os.access(browser.CHROMIUM, os.X_OK):
        print('skipped: no browser at %s' % browser.CHROMIUM)
        return SKIPPED
    for need in ('index.html', 'quartermaster.html'):
        if not os.path.exists(os.path.join(web, need)):
            print('skipped: no %s in %s (make web builds it)' % (need, web))
            return SKIPPED
    case = Case(web, native)
    try:
        CASES[name](case)
    except Failure as e:
        print('FAILED: %s' % e, file=sys.stderr)
        return 1
    finally:
        case.close()
    print('passed: %s' % name)
    return 0


if __name__ == '__main__':
    sys.exit(main())
