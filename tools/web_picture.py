#!/usr/bin/python3
"""The README's picture of the web page: headless chromium with the demo game dropped on the
page, a change saved, and its download listed under the canvas.

    web_picture.py OUT.png WEB_DIR NATIVE_BUILD_DIR
"""
import base64
import glob
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
from browser import Browser, EditorPage, Server, parse_script, run_script  # noqa: E402

# The demo's first game loaded, one more man, saved.
STEPS = 'enter\ndclick 100 300\nkey a\nclick 188 140\nkey x\nkey s\n'


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    out, web, native = sys.argv[1:]
    work = tempfile.mkdtemp(prefix='qm-web-picture-')
    browser = server = None
    try:
        game = os.path.join(work, 'PIRATES')
        subprocess.run([os.path.join(native, 'make_demo'), game], check=True,
                       stdout=subprocess.DEVNULL)
        server = Server(web)
        browser = Browser(width=900, height=660)
        page = EditorPage(browser)
        page.open(server.url + 'index.html')
        page.drop(sorted(glob.glob(os.path.join(game, '*'))))
        page.wait_running()
        run_script(page, parse_script(STEPS), work)
        browser.event('Browser.downloadProgress', lambda p: p['state'] == 'completed')
        browser.when('s.saved.length == 1 && !s.modified')
        shot = browser.call('Page.captureScreenshot', format='png')
        with open(out, 'wb') as f:
            f.write(base64.b64decode(shot['data']))
    finally:
        if browser:
            browser.close()
        if server:
            server.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
