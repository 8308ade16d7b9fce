#!/usr/bin/python3
"""make bench-web: the web page beside the least emscripten page that draws one frame (and
draws the next one from files dropped on it), in each of Debian's chromium, firefox-esr and
WebKitGTK's MiniBrowser that can run here. It reports and fails nothing.

    web_bench.py WEB_DIR FLOOR_DIR NATIVE_BUILD_DIR [SECONDS [ENGINE ...]]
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
import browser  # noqa: E402
from browser import EditorPage, Server, open_browser  # noqa: E402

ROUNDS = int(os.environ.get("QM_BENCH_ROUNDS", "10"))
TICKS = os.sysconf('SC_CLK_TCK')


def gzipped(path):
    with open(path, 'rb') as f:
        return len(gzip.compress(f.read(), 9))


def row(measure, editor, floor='—', target='—'):
    ratio = '—'
    if isinstance(editor, (int, float)) and isinstance(floor, (int, float)) and floor:
        ratio = '%.2f' % (editor / floor)
    show = lambda v: ('%.1f' % v) if isinstance(v, float) else str(v)
    print('| %s | %s | %s | %s | %s |' % (measure, show(editor), show(floor), ratio, target))


def roots_of(b):
    """The processes the browser was started as; their descendants are the browser too."""
    return [b.proc.pid] if hasattr(b, 'proc') else [p.pid for p in b.procs]


def cpu_seconds(roots):
    """The processor time so far of the processes `roots` and all their descendants."""
    parent, spent = {}, {}
    for stat in glob.glob('/proc/[0-9]*/stat'):
        try:
            with open(stat) as f:
                fields = f.read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        pid = int(stat.split('/')[2])
        parent[pid] = int(fields[1])
        spent[pid] = (int(fields[11]) + int(fields[12])) / TICKS
    total = 0.0
    for pid in spent:
        p = pid
        while p > 1 and p not in roots:
            p = parent.get(p, 0)
        if p in roots:
            total += spent[pid]
    return total


def busy_percent(b, seconds):
    """The browser's processor time (every process of it) over `seconds`, in % of a core."""
    roots = roots_of(b)
    first, t0 = cpu_seconds(roots), time.monotonic()
    time.sleep(seconds)  # the bench measures real time; the tests never do this
    return 100 * (cpu_seconds(roots) - first) / (time.monotonic() - t0)


FLOOR_FRAME = ('new Promise(r => window.floorFrameAt ? r(floorFrameAt) : '
               'addEventListener("floorframe", () => r(floorFrameAt)))')
FLOOR_DROPPED = ('new Promise(r => { (function look() { if (window.floorDroppedAt && '
                 'floorFrameAt > floorDroppedAt) r(floorFrameAt - floorDroppedAt); '
                 'else addEventListener("floorframe", look, {once: true}); })(); })')


def floor_page(engine, server, game, seconds, name='floor.html'):
    b = open_browser(engine)
    try:
        loads, drops = [], []
        for _ in range(ROUNDS):
            b.navigate(server.url + name)
            loads.append(b.evaluate(FLOOR_FRAME))
            b.drop_paths(game, 320, 240)
            drops.append(b.evaluate(FLOOR_DROPPED))
        return {'load': statistics.median(loads), 'drop': statistics.median(drops),
                'idle': busy_percent(b, seconds)}
    finally:
        b.close()


def editor_page(engine, server, game, seconds):
    b = open_browser(engine)
    try:
        page = EditorPage(b)
        ready, drop_to_first, key_to_main = [], [], []
        for _ in range(ROUNDS):
            page.open(server.url + 'index.html')
            ready.append(page.state()['readyAt'])
            page.drop(game)
            first = page.wait_running()
            drop_to_first.append(first['at'] - first['droppedAt'])
            b.evaluate('(() => { window.qmKeyAt = 0; window.addEventListener("keydown", '
                       'e => { qmKeyAt = performance.now(); }, true); })()')
            page.key('enter')
            shown = b.when('s.presents > %d' % first['presents'])
            key_to_main.append(shown['at'] - b.evaluate('qmKeyAt'))
        page.taken()
        idle = busy_percent(b, seconds)

        # A key on the main screen to the next frame, measured inside the page from the key's
        # own event to the report of the frame that followed it.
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
        js = b.evaluate('performance.memory ? performance.memory.usedJSHeapSize : null')
        return {'ready': statistics.median(ready), 'first': statistics.median(drop_to_first),
                'main': statistics.median(key_to_main), 'idle': idle,
                'key': statistics.median(to_frame), 'heap': heap / 1048576,
                'js': js / 1048576 if js else '—'}
    finally:
        b.close()


def engine_table(engine, editor, floor, polling, seconds):
    print('\n%s:\n' % engine)
    print('| measure | editor | floor | ratio | target |')
    print('|---|---|---|---|---|')
    row('page loaded → ready for files / first frame, median of %d (ms)' % ROUNDS,
        editor['ready'], floor['load'])
    row('files dropped → first frame, the opening screen (ms)', editor['first'], floor['drop'])
    row('Enter on the opening screen → main screen presented (ms)', editor['main'])
    row('files dropped → main screen presented / the floor\'s next frame (ms)',
        editor['first'] + editor['main'], floor['drop'], target='≤ 1.5 ×')
    row('browser busy, idle on the main screen (%% of a core, %.0f s)' % seconds,
        editor['idle'], floor['idle'])
    row('… beside the floor that wakes every 33 ms', editor['idle'], polling['idle'])
    row('key → next presented frame, median of %d (ms)' % (2 * ROUNDS), editor['key'],
        target='≤ 33 ms')
    row('wasm heap (MB)', editor['heap'], target='≤ 32 MB')
    row('JavaScript heap in use (MB)', editor['js'])


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    web, floor_dir, native = sys.argv[1:4]
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 5.0
    engines = sys.argv[5:] or list(browser.ENGINES)

    page = [os.path.join(web, n) for n in ('index.html', 'index.js', 'index.wasm')]
    floor_files = [os.path.join(floor_dir, n) for n in ('floor.html', 'floor.js', 'floor.wasm')]
    print('| measure | editor | floor | ratio | target |')
    print('|---|---|---|---|---|')
    row('transfer, gzipped html + js + wasm (KB)', sum(map(gzipped, page)) / 1024,
        sum(map(gzipped, floor_files)) / 1024, target='≤ 200 KB')
    row('transfer, the one-file page gzipped (KB)',
        gzipped(os.path.join(web, 'quartermaster.html')) / 1024,
        sum(map(gzipped, floor_files)) / 1024, target='≤ 200 KB')
    sys.stdout.flush()

    work = tempfile.mkdtemp(prefix='qm-bench-web-')
    try:
        demo = os.path.join(work, 'pirates')
        subprocess.run([os.path.join(native, 'make_demo'), demo], check=True,
                       stdout=subprocess.DEVNULL)
        game = sorted(glob.glob(os.path.join(demo, '*')))
        site = os.path.join(work, 'site')
        shutil.copytree(web, site)
        for f in glob.glob(os.path.join(floor_dir, 'floor*')):
            shutil.copy(f, site)
        server = Server(site)
        try:
            for engine in engines:
                why = browser.missing(engine)
                if why:
                    print('\n%s: skipped, %s' % (engine, why))
                    continue
                floor = floor_page(engine, server, game, seconds)
                polling = floor_page(engine, server, game, seconds, 'floor_poll.html')
                editor = editor_page(engine, server, game, seconds)
                engine_table(engine, editor, floor, polling, seconds)
                sys.stdout.flush()
        finally:
            server.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
