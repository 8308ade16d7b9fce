#!/usr/bin/python3
"""make bench-web: the web page beside the least emscripten page that draws one frame, in
Debian's headless chromium. It reports and fails nothing.

    web_bench.py WEB_DIR FLOOR_DIR NATIVE_BUILD_DIR [SECONDS]
"""
import glob
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', '..', 'tests', 'web'))
from browser import Browser, EditorPage, Server  # noqa: E402

ROUNDS = 10


def gzipped(path):
    with open(path, 'rb') as f:
        return len(gzip.compress(f.read(), 9))


def row(measure, editor, floor='—', target='—'):
    ratio = '—'
    if isinstance(editor, (int, float)) and isinstance(floor, (int, float)) and floor:
        ratio = '%.2f' % (editor / floor)
    show = lambda v: ('%.1f' % v) if isinstance(v, float) else str(v)
    print('| %s | %s | %s | %s | %s |' % (measure, show(editor), show(floor), ratio, target))


def busy_percent(browser, seconds):
    """Main-thread task time of the page over `seconds` of wall time, in % of a core."""
    def sample():
        metrics = browser.call('Performance.getMetrics')['metrics']
        return {m['name']: m['value'] for m in metrics}
    first, t0 = sample(), time.monotonic()
    time.sleep(seconds)  # the bench measures real time; the tests never do this
    last, t1 = sample(), time.monotonic()
    return 100 * (last['TaskDuration'] - first['TaskDuration']) / (t1 - t0)


def floor_page(server, seconds, name='floor.html'):
    b = Browser()
    try:
        b.call('Performance.enable')
        loads = []
        for _ in range(ROUNDS):
            b.navigate(server.url + name)
            loads.append(b.evaluate('new Promise(r => window.floorFrameAt ? r(floorFrameAt) : '
                                    'addEventListener("floorframe", () => r(floorFrameAt)))'))
        return {'load': statistics.median(loads), 'idle': busy_percent(b, seconds)}
    finally:
        b.close()


def editor_page(server, game, seconds):
    b = Browser()
    try:
        b.call('Performance.enable')
        page = EditorPage(b)
        ready, drop_to_first, key_to_main = [], [], []
        for _ in range(ROUNDS):
            page.open(server.url + 'index.html')
            ready.append(page.state()['readyAt'])
            page.drop(sorted(glob.glob(os.path.join(game, '*'))))
            first = page.wait_running()
            drop_to_first.append(first['at'] - first['droppedAt'])
            pressed_at = b.evaluate('performance.now()')
            page.key('enter')
            shown = b.when('s.presents > %d' % first['presents'])
            key_to_main.append(shown['at'] - pressed_at)
        page.taken()
        idle = busy_percent(b, seconds)

        # A key on the main screen to the next frame, measured inside the page from the key's
        # own event to the report of the frame that followed it.
        b.evaluate('window.qmKeyAt = 0; window.addEventListener("keydown", '
                   'e => { qmKeyAt = performance.now(); }, true)')
        to_frame = []
        for _ in range(2 * ROUNDS):
            # FAME draws its button pressed at once; then any key comes back to the main screen.
            page.taken()
            before = page.state()['presents']
            page.key('f')
            shown = b.when('s.presents > %d' % before)
            to_frame.append(shown['at'] - b.evaluate('qmKeyAt'))
            time.sleep(0.6)  # the press's animation; the bench may wait, the tests never do
            page.key('x')
            time.sleep(0.6)
        page.taken()
        heap = b.evaluate('Module.HEAPU8.length')
        js = {m['name']: m['value'] for m in b.call('Performance.getMetrics')['metrics']}
        return {'ready': statistics.median(ready), 'first': statistics.median(drop_to_first),
                'main': statistics.median(key_to_main), 'idle': idle,
                'key': statistics.median(to_frame), 'heap': heap / 1048576,
                'js': js.get('JSHeapUsedSize', 0) / 1048576}
    finally:
        b.close()


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    web, floor_dir, native = sys.argv[1:4]
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 5.0
    work = tempfile.mkdtemp(prefix='qm-bench-web-')
    try:
        game = os.path.join(work, 'pirates')
        subprocess.run([os.path.join(native, 'make_demo'), game], check=True,
                       stdout=subprocess.DEVNULL)
        site = os.path.join(work, 'site')
        shutil.copytree(web, site)
        for f in glob.glob(os.path.join(floor_dir, 'floor*')):
            shutil.copy(f, site)
        server = Server(site)
        try:
            floor = floor_page(server, seconds)
            polling = floor_page(server, seconds, 'floor_poll.html')
            editor = editor_page(server, game, seconds)
        finally:
            server.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)

    page = [os.path.join(web, n) for n in ('index.html', 'index.js', 'index.wasm')]
    floor_files = [os.path.join(floor_dir, n) for n in ('floor.html', 'floor.js', 'floor.wasm')]
    print('| measure | editor | floor | ratio | target |')
    print('|---|---|---|---|---|')
    row('transfer, gzipped html + js + wasm (KB)', sum(map(gzipped, page)) / 1024,
        sum(map(gzipped, floor_files)) / 1024, target='≤ 200 KB')
    row('transfer, the one-file page gzipped (KB)',
        gzipped(os.path.join(web, 'quartermaster.html')) / 1024)
    row('page loaded → ready for files / first frame, median of %d (ms)' % ROUNDS,
        editor['ready'], floor['load'])
    row('files dropped → first frame, the opening screen (ms)', editor['first'])
    row('Enter on the opening screen → main screen presented (ms)', editor['main'])
    row('files dropped → main screen presented, the two (ms)', editor['first'] + editor['main'],
        floor['load'], target='≤ 1.5 ×')
    row('page loaded → main screen presented, all three (ms)',
        editor['ready'] + editor['first'] + editor['main'], floor['load'])
    row('main-thread busy, idle on the main screen (%% of a core, %.0f s)' % seconds,
        editor['idle'], floor['idle'], target='≤ 1 %')
    row('… beside the floor that wakes every 33 ms', editor['idle'], polling['idle'])
    row('key → next presented frame, median of %d (ms)' % (2 * ROUNDS), editor['key'],
        target='≤ 33 ms')
    row('wasm heap (MB)', editor['heap'], target='≤ 32 MB')
    row('JavaScript heap in use (MB)', editor['js'])
    return 0


if __name__ == '__main__':
    sys.exit(main())
