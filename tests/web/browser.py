"""The browsers that the tests and the bench of the web page drive: Debian's chromium through
its DevTools protocol (this file), firefox-esr through WebDriver BiDi and WebKitGTK's MiniBrowser
through classic WebDriver (w3c.py). Each engine's class has the same methods for what a case
does (pages, scripts, input, drops, downloads, the leave question), so a case is written once;
`open_browser` starts the one a test names. Uses only Debian's python3-websocket besides the
standard library.

Nothing here sleeps: every wait is on a message from the browser, with a deadline after which
it fails.
"""
import base64
import functools
import http.server
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time

import websocket

CHROMIUM = os.environ.get('QM_CHROMIUM', '/usr/bin/chromium')
TIMEOUT = 30.0  # seconds any one answer or event may take
ENGINES = ('chromium', 'firefox', 'webkit')


class Failure(Exception):
    pass


class Unsupported(Failure):
    """What a case asks of a browser that its engine or its protocol cannot do here; the case
    is skipped with this reason."""


def missing(engine):
    """Why `engine` cannot run on this machine, or None when it can."""
    if engine == 'chromium':
        return None if os.access(CHROMIUM, os.X_OK) else 'no chromium at %s' % CHROMIUM
    import w3c
    return w3c.missing(engine)


def open_browser(engine='chromium', width=1400, height=1200):
    """A fresh browser of `engine` with one page of that viewport."""
    if engine == 'chromium':
        return Browser(width, height)
    import w3c
    return w3c.open_browser(engine, width, height)


class Server:
    """A static file server on 127.0.0.1 for one directory, in a thread of its own."""

    def __init__(self, root):
        handler = functools.partial(_QuietHandler, directory=root)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.url = 'http://127.0.0.1:%d/' % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.js': 'text/javascript'})

    def end_headers(self):
        self.send_header('Cache-Control', 'no-store')
        super().end_headers()

    def log_message(self, *args):
        pass


class Browser:
    """One headless chromium with a fresh profile, and one page in it."""

    engine = 'chromium'
    full_screen = True  # it enters full screen when the page asks

    def __init__(self, width=1400, height=1200):
        self.profile = tempfile.mkdtemp(prefix='qm-chromium-')
        self.downloads = os.path.join(self.profile, 'downloads')
        os.mkdir(self.downloads)
        args = [CHROMIUM, '--headless', '--disable-gpu', '--no-first-run',
                '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--disable-default-apps', '--no-default-browser-check',
                '--user-data-dir=' + self.profile, '--remote-debugging-port=0',
                '--window-size=%d,%d' % (width, height), 'about:blank']
        if os.geteuid() == 0:
            args.insert(1, '--no-sandbox')  # chromium refuses to run as root otherwise
        self.proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, text=True)
        found = queue.Queue()
        self.stderr = []
        threading.Thread(target=self._read_stderr, args=(found,), daemon=True).start()
        try:
            url = found.get(timeout=TIMEOUT)
        except queue.Empty:
            self.close()
            raise Failure('chromium did not start: ' + ''.join(self.stderr[-20:]))
        self.ws = websocket.create_connection(url, suppress_origin=True, timeout=None)
        self.next_id = 0
        self.pending = {}
        self.events = queue.Queue()
        self.lock = threading.Lock()
        threading.Thread(target=self._read_socket, daemon=True).start()
        self.send('Browser.setDownloadBehavior', behavior='allowAndName',
                  downloadPath=self.downloads, eventsEnabled=True)
        target = self.send('Target.createTarget', url='about:blank')['targetId']
        self.session = self.send('Target.attachToTarget', targetId=target,
                                 flatten=True)['sessionId']
        for domain in ('Page', 'Runtime', 'Log'):
            self.call(domain + '.enable')
        # A headless window reports a smaller viewport until its metrics are set.
        self.call('Emulation.setDeviceMetricsOverride', width=width, height=height,
                  deviceScaleFactor=1, mobile=False)
        self.seen = []  # every event so far, for checks after the fact

    def _read_stderr(self, found):
        for line in self.proc.stderr:
            self.stderr.append(line)
            if 'DevTools listening on ' in line:
                found.put(line.split('DevTools listening on ', 1)[1].strip())

    def _read_socket(self):
        while True:
            try:
                message = json.loads(self.ws.recv())
            except Exception:
                self.events.put(None)
                return
            if 'id' in message:
                with self.lock:
                    box = self.pending.pop(message['id'], None)
                if box:
                    box.put(message)
            else:
                self.events.put(message)

    def send(self, method, session=None, **params):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
            box = queue.Queue()
            self.pending[ident] = box
        message = {'id': ident, 'method': method, 'params': params}
        if session:
            message['sessionId'] = session
        self.ws.send(json.dumps(message))
        try:
            answer = box.get(timeout=TIMEOUT * 10)
        except queue.Empty:
            raise Failure('no answer to ' + method)
        if 'error' in answer:
            raise Failure('%s: %s' % (method, answer['error'].get('message')))
        return answer.get('result', {})

    def call(self, method, **params):
        """A command to the page."""
        return self.send(method, session=self.session, **params)

    def event(self, method, test=lambda p: True, timeout=TIMEOUT):
        """The next event `method` (or one of a tuple of them) whose parameters pass `test`;
        earlier events are kept."""
        methods = method if isinstance(method, tuple) else (method,)
        for e in self.seen:
            if e.get('method') in methods and not e.get('taken') and test(e.get('params', {})):
                e['taken'] = True
                return e['params'] if len(methods) == 1 else e
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure('no %s within %.0f s' % (method, timeout))
            try:
                e = self.events.get(timeout=left)
            except queue.Empty:
                continue
            if e is None:
                raise Failure('the browser went away waiting for ' + method)
            self.seen.append(e)
            if e.get('method') in methods and test(e.get('params', {})):
                e['taken'] = True
                return e['params'] if len(methods) == 1 else e

    def collect(self):
        """Takes in the events that have arrived so far, without waiting."""
        while True:
            try:
                e = self.events.get_nowait()
            except queue.Empty:
                return
            if e is not None:
                self.seen.append(e)

    def console_errors(self):
        self.collect()
        errors = []
        for e in self.seen:
            m, p = e.get('method'), e.get('params', {})
            if m == 'Runtime.exceptionThrown':
                errors.append(p['exceptionDetails'].get('exception', {}).get('description') or
                              p['exceptionDetails'].get('text'))
            elif m == 'Runtime.consoleAPICalled' and p.get('type') in ('error', 'warning', 'assert'):
                errors.append(' '.join(str(a.get('value', a.get('description')))
                                       for a in p.get('args', [])))
            elif m == 'Log.entryAdded' and p['entry'].get('level') in ('error', 'warning'):
                errors.append(p['entry'].get('text'))
        return errors

    def when(self, test, timeout=TIMEOUT):
        """The editor's state once the JavaScript condition `test` on it (`s`) holds."""
        return self.evaluate('quartermaster.when(s => %s, %d)' % (test, timeout * 1000),
                             timeout + 5)

    def evaluate(self, expression, timeout=TIMEOUT):
        """The value of a JavaScript expression in the page; promises are awaited."""
        result = self.send('Runtime.evaluate', session=self.session, expression=expression,
                           awaitPromise=True, returnByValue=True, timeout=int(timeout * 1000))
        if 'exceptionDetails' in result:
            d = result['exceptionDetails']
            raise Failure('in the page: ' + (d.get('exception', {}).get('description') or
                                             d.get('text', '?')))
        return result['result'].get('value')

    def navigate(self, url):
        self.call('Page.navigate', url=url)
        self.event('Page.loadEventFired')

    def reload_asks(self):
        """Reloads the page; True when the page asked whether to leave it (the answer is to
        stay), False when it reloaded without asking."""
        self.collect()
        for e in self.seen:
            if e.get('method') in ('Page.javascriptDialogOpening', 'Page.loadEventFired'):
                e['taken'] = True
        self.call('Page.reload')
        e = self.event(('Page.javascriptDialogOpening', 'Page.loadEventFired'))
        if e['method'] == 'Page.loadEventFired':
            return False
        if e['params']['type'] != 'beforeunload':
            raise Failure('the page asked %s' % e['params'])
        self.call('Page.handleJavaScriptDialog', accept=False)
        return True

    def take_downloads(self, count):
        """The next `count` downloads of the page, each as (name, bytes), once complete."""
        out = []
        for _ in range(count):
            begun = self.event('Browser.downloadWillBegin')
            self.event('Browser.downloadProgress',
                       lambda p: p['guid'] == begun['guid'] and p['state'] == 'completed')
            with open(os.path.join(self.downloads, begun['guid']), 'rb') as f:
                out.append((begun['suggestedFilename'], f.read()))
        return out

    def extra_downloads(self):
        """The names of the downloads begun and not yet taken."""
        self.collect()
        return [e['params']['suggestedFilename'] for e in self.seen
                if e.get('method') == 'Browser.downloadWillBegin' and not e.get('taken')]

    # ---- Input, as the user gives it; page points in CSS pixels ----

    def mouse_press(self, x, y, button='left', count=1):
        bit = {'left': 1, 'right': 2}[button]
        self.call('Input.dispatchMouseEvent', type='mouseMoved', x=x, y=y)
        self.call('Input.dispatchMouseEvent', type='mousePressed', x=x, y=y, button=button,
                  buttons=bit, clickCount=count)
        self.call('Input.dispatchMouseEvent', type='mouseReleased', x=x, y=y, button=button,
                  buttons=0, clickCount=count)

    def mouse_wheel(self, x, y, delta_y):
        self.call('Input.dispatchMouseEvent', type='mouseWheel', x=x, y=y, deltaX=0,
                  deltaY=delta_y)

    def key_press(self, name, modifiers=()):
        """A key down and up; `name` is a character or one of NAMED_KEYS."""
        if name in NAMED_KEYS:
            key, code, vk = NAMED_KEYS[name]
            text = '\r' if name == 'enter' else ''
        else:
            key, code, vk = char_key(name)
            text = name
        mods = sum(MODIFIERS[m] for m in modifiers)
        if mods & ~MODIFIERS['shift']:
            text = ''
        down = {'type': 'keyDown' if text else 'rawKeyDown', 'key': key, 'code': code,
                'windowsVirtualKeyCode': vk, 'nativeVirtualKeyCode': vk, 'modifiers': mods}
        if text:
            down['text'] = down['unmodifiedText'] = text
        self.call('Input.dispatchKeyEvent', **down)
        self.call('Input.dispatchKeyEvent', type='keyUp', key=key, code=code,
                  windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk, modifiers=mods)

    def keypad(self, name):
        """A key of the keypad: a digit as with NumLock on, or one of KEYPAD's names as without."""
        code, key, vk = KEYPAD[name]
        for kind in ('keyDown', 'keyUp'):
            event = {'type': kind if key.isdigit() or kind == 'keyUp' else 'rawKeyDown',
                     'key': key, 'code': code, 'windowsVirtualKeyCode': vk, 'location': 3}
            if kind == 'keyDown' and key.isdigit():
                event['text'] = key
            self.call('Input.dispatchKeyEvent', **event)

    def drop_paths(self, paths, x, y):
        """Drops files or folders of the disk at page point (x, y), as from a file manager."""
        data = {'items': [], 'files': list(paths), 'dragOperationsMask': 1}
        for kind in ('dragEnter', 'dragOver', 'drop'):
            self.call('Input.dispatchDragEvent', type=kind, x=x, y=y, data=data)

    def set_files(self, selector, paths):
        """Chooses files (or a folder) in the file input `selector`, as its picker would."""
        doc = self.call('DOM.getDocument')['root']['nodeId']
        node = self.call('DOM.querySelector', nodeId=doc, selector=selector)['nodeId']
        self.call('DOM.setFileInputFiles', nodeId=node, files=list(paths))

    def set_viewport(self, width, height, ratio=1, touch=False):
        """A viewport of `width` x `height` CSS pixels at `ratio` device pixels each, a phone's
        touch screen when `touch`; for the pages opened after it."""
        self.call('Emulation.setDeviceMetricsOverride', width=width, height=height,
                  deviceScaleFactor=ratio, mobile=touch)
        self.call('Emulation.setTouchEmulationEnabled', enabled=touch,
                  maxTouchPoints=5 if touch else 1)

    def screenshot(self):
        """The viewport as the screen shows it, in device pixels: PNG bytes."""
        return base64.b64decode(self.call('Page.captureScreenshot', format='png')['data'])

    def touch(self, kind, points):
        """Fingers on the touch screen: `kind` is 'start', 'move' or 'end' (or 'touchStart' ...),
        `points` the page points (x, y) of the fingers down after it; 'end' lifts them all."""
        kind = kind[5:].lower() if kind.startswith('touch') else kind
        self.call('Input.dispatchTouchEvent', type='touch' + kind.capitalize(),
                  touchPoints=[] if kind == 'end' else
                  [{'x': x, 'y': y, 'id': i + 1} for i, (x, y) in enumerate(points)])

    def close(self):
        try:
            if getattr(self, 'ws', None):
                self.ws.close()
        finally:
            self.proc.kill()
            self.proc.wait()
            shutil.rmtree(self.profile, ignore_errors=True)


# ---- The editor's page ----

# The keys of the replay script's names, as the browser names them: key, code, key code.
NAMED_KEYS = {
    'enter': ('Enter', 'Enter', 13), 'esc': ('Escape', 'Escape', 27),
    'backspace': ('Backspace', 'Backspace', 8), 'tab': ('Tab', 'Tab', 9),
    'up': ('ArrowUp', 'ArrowUp', 38), 'down': ('ArrowDown', 'ArrowDown', 40),
    'left': ('ArrowLeft', 'ArrowLeft', 37), 'right': ('ArrowRight', 'ArrowRight', 39),
    'home': ('Home', 'Home', 36), 'end': ('End', 'End', 35),
    'pgup': ('PageUp', 'PageUp', 33), 'pgdn': ('PageDown', 'PageDown', 34),
    'ins': ('Insert', 'Insert', 45), 'del': ('Delete', 'Delete', 46),
}
for n in range(1, 13):
    NAMED_KEYS['f%d' % n] = ('F%d' % n, 'F%d' % n, 111 + n)

MODIFIERS = {'alt': 1, 'ctrl': 2, 'meta': 4, 'shift': 8}

# The keys of the keypad by the name the tests give them: code, key and key code. A digit is
# the key with NumLock on; a named key the same key with NumLock off.
KEYPAD = {str(n): ('Numpad%d' % n, str(n), 96 + n) for n in range(10)}
KEYPAD.update({'end': ('Numpad1', 'End', 35), 'down': ('Numpad2', 'ArrowDown', 40),
               'pgdn': ('Numpad3', 'PageDown', 34), 'left': ('Numpad4', 'ArrowLeft', 37),
               'right': ('Numpad6', 'ArrowRight', 39), 'home': ('Numpad7', 'Home', 36),
               'up': ('Numpad8', 'ArrowUp', 38), 'pgup': ('Numpad9', 'PageUp', 33),
               'ins': ('Numpad0', 'Insert', 45), 'del': ('NumpadDecimal', 'Delete', 46)})


def char_key(c):
    """key, code and key code of a character on a US keyboard."""
    if c.isalpha():
        return c, 'Key' + c.upper(), ord(c.upper())
    if c.isdigit():
        return c, 'Digit' + c, ord(c)
    if c == ' ':
        return c, 'Space', 32
    codes = {'-': 'Minus', '=': 'Equal', '.': 'Period', ',': 'Comma', '/': 'Slash',
             '~': 'Backquote', ';': 'Semicolon', '\\': 'Backslash'}
    return c, codes.get(c, ''), 0


class EditorPage:
    """The editor's page in a browser: files in, input through the browser, frames out."""

    def __init__(self, browser):
        self.b = browser
        self.inputs = 0  # input the editor of this run has been given

    def open(self, url):
        self.b.navigate(url)
        self.b.when('s.ready')
        self.inputs = 0

    def state(self):
        return self.b.evaluate('quartermaster.state()')

    def canvas_point(self, x, y):
        """The page point over the centre of framebuffer pixel (x, y)."""
        r = self.b.evaluate('(() => { const r = document.getElementById("screen")'
                            '.getBoundingClientRect(); return [r.left, r.top, r.width]; })()')
        scale = r[2] / 640
        return r[0] + (x + 0.5) * scale, r[1] + (y + 0.5) * scale

    def drop(self, paths, at=None):
        """Drops files or folders of the disk on the page, as from a file manager."""
        x, y = at or self.canvas_point(320, 240)
        self.b.drop_paths(paths, x, y)

    def pick(self, paths, folder=False):
        """Chooses files (or a folder) in the page's file picker."""
        self.b.set_files('#open-folder' if folder else '#open-files', paths)

    def wait_running(self, runs=1):
        """Until run `runs` of the editor has presented its first frame and waits."""
        s = self.b.when('s.runs >= %d && s.running && s.presents > 0 && !s.pending' % runs)
        self.inputs = 0
        return s

    def wait_ended(self, ended):
        return self.b.when('s.ended >= %d' % ended)

    def taken(self):
        """Until the editor has read all input given so far, or has ended."""
        return self.b.when('(s.inputs >= %d && !s.pending) || !s.running' % self.inputs)

    def press(self, x, y, button='left', count=1):
        px, py = self.canvas_point(x, y)
        self.b.mouse_press(px, py, button, count)
        self.inputs += 1

    def wheel(self, notches, x=320, y=240):
        """A turn of a mouse's wheel over the canvas, `notches` away from the user (up) when
        positive, as a mouse gives it: 100 pixels a notch."""
        px, py = self.canvas_point(x, y)
        self.b.mouse_wheel(px, py, -100 * notches)
        self.inputs += 1

    def key(self, name, modifiers=(), counts=True):
        """A key down and up; `name` is a character or one of NAMED_KEYS."""
        self.b.key_press(name, modifiers)
        if counts:
            self.inputs += 1

    def keypad(self, name, counts=True):
        """A key of the keypad (one of KEYPAD's names) down and up."""
        self.b.keypad(name)
        if counts:
            self.inputs += 1

    def screen_differs(self, png_path, timeout=TIMEOUT, skip=None):
        """Waits for the canvas to show the picture of `png_path`, but inside the rectangle
        `skip`; then the number of pixels that still differ (0) and the first of them; after
        `timeout` seconds the last count."""
        with open(png_path, 'rb') as f:
            data = base64.b64encode(f.read()).decode()
        script = MATCH_SCRIPT.replace('(URL, TIMEOUT, SKIP)', '(%s, %d, %s)' % (
            json.dumps('data:image/png;base64,' + data), timeout * 1000, json.dumps(skip)))
        return self.b.evaluate(script, timeout=timeout + 10)

    def canvas_png(self, path):
        url = self.b.evaluate('document.getElementById("screen").toDataURL("image/png")')
        with open(path, 'wb') as f:
            f.write(base64.b64decode(url.split(',', 1)[1]))


# Compares the canvas with a picture at once and after every new frame, until they agree or
# the time is up; pixels inside SKIP ([x1, y1, x2, y2], or null) do not count. The picture is
# decoded as it is, with no colour management, and the canvas is read through a copy so that
# the page's own canvas is never read back.
MATCH_SCRIPT = '''(async (url, timeout, skip) => {
  const picture = await createImageBitmap(await (await fetch(url)).blob(),
      {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
  const copy = new OffscreenCanvas(640, 480).getContext('2d', {willReadFrequently: true});
  copy.drawImage(picture, 0, 0);
  const want = copy.getImageData(0, 0, 640, 480).data;
  const screen = document.getElementById('screen');
  const differ = () => {
    copy.drawImage(screen, 0, 0);
    const got = copy.getImageData(0, 0, 640, 480).data;
    let count = 0, first = -1;
    for (let i = 0; i < got.length; i += 4) {
      const x = (i / 4) % 640, y = Math.floor(i / 2560);
      if (skip && x >= skip[0] && x <= skip[2] && y >= skip[1] && y <= skip[3]) continue;
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) {
        if (first < 0) first = i / 4;
        ++count;
      }
    }
    return {count: count, x: first % 640, y: Math.floor(first / 640)};
  };
  let last = differ();
  if (last.count === 0) return last;
  let seen = quartermaster.state().presents;
  return await new Promise(resolve => {
    const timer = setTimeout(() => resolve(last), timeout);
    quartermaster.when(s => {
      if (s.presents === seen) return false;
      seen = s.presents;
      last = differ();
      return last.count === 0;
    }).then(() => { clearTimeout(timer); resolve(last); });
  });
})(URL, TIMEOUT, SKIP)'''


def parse_script(text):
    """The replay tool's script as (step, arguments) pairs, comments and blank lines left out."""
    steps = []
    for line in text.splitlines():
        words = line.split('#', 1)[0].split()
        if words:
            steps.append((words[0], words[1:]))
    return steps


def run_script(page, steps, pictures, on_shot=None, timeout=TIMEOUT):
    """Plays the replay tool's steps on the page. Each input waits until the editor has read
    the ones before it, as the replay does; a shot waits for the canvas to show the native
    run's picture of that name in `pictures` and fails when it does not."""
    for step, args in steps:
        if step == 'shot':
            name = args[0]
            # As the replay's shot: once the editor has read the input before it.
            page.taken()
            result = page.screen_differs(os.path.join(pictures, name), timeout)
            if on_shot:
                on_shot(name, result)
            elif result['count']:
                raise Failure('%s: %d pixels differ, the first at (%d, %d)' %
                              (name, result['count'], result['x'], result['y']))
            continue
        page.taken()
        if step in ('click', 'dclick'):
            x, y = int(args[0]), int(args[1])
            button = args[2] if len(args) > 2 else 'left'
            if step == 'click':
                page.press(x, y, button)
            else:
                page.press(x, y, button, 1)
                page.press(x, y, button, 2)
        elif step == 'key':
            page.key(args[0])
        elif step == 'text':
            for c in ' '.join(args):
                page.key(c)
        elif step == 'wheel':
            count = int(args[1]) if len(args) > 1 else 1
            for _ in range(count):
                page.wheel(1 if args[0] == 'up' else -1)
        elif step in NAMED_KEYS:
            page.key(step)
        else:
            raise Failure('the browser cannot play the step "%s"' % step)
    page.taken()
