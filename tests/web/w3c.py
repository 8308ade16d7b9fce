"""Firefox ESR through WebDriver BiDi (the protocol it speaks itself, with no geckodriver) and
WebKitGTK's MiniBrowser through classic WebDriver (WebKitWebDriver, under an Xvfb of its own),
with the methods of browser.Browser. Both take input as the W3C actions of WebDriver.

Neither protocol can drop files from the disk, so both do it inside the page: a drop is a drop
event whose transfer holds the files (fetched from a server of this process) and folders as
the entries a browser gives. Firefox's downloads land in its profile and are read from there;
WebKit's WebDriver says nothing of downloads, and MiniBrowser's own would open its download bar
over the page (taking height from the picture), so there a download is the bytes behind the
link the page clicks, taken when it clicks it, and no file is saved.
"""
import base64
import functools
import glob
import http.server
import json
import os
import queue
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request

from browser import KEYPAD, NAMED_KEYS, TIMEOUT, Failure, Unsupported, char_key

FIREFOX = os.environ.get('QM_FIREFOX', '/usr/bin/firefox-esr')
WEBKIT_DRIVER = os.environ.get('QM_WEBKIT_DRIVER', '/usr/bin/WebKitWebDriver')
MINIBROWSER = os.environ.get('QM_MINIBROWSER') or next(iter(sorted(glob.glob(
    '/usr/lib/*/webkit2gtk-4.*/MiniBrowser'), reverse=True)), '/usr/lib/webkit2gtk-4.1/MiniBrowser')
XVFB = '/usr/bin/Xvfb'


def missing(engine):
    needs = {'firefox': [FIREFOX], 'webkit': [WEBKIT_DRIVER, MINIBROWSER, XVFB]}[engine]
    for path in needs:
        if not os.access(path, os.X_OK):
            return 'no %s (tools/install-deps.sh installs it)' % path
    return None


def open_browser(engine, width, height):
    return {'firefox': Firefox, 'webkit': WebKit}[engine](width, height)


# The keys as WebDriver's actions name them.
W3C_KEYS = {
    'enter': '\ue007', 'esc': '\ue00c', 'backspace': '\ue003', 'tab': '\ue004',
    'up': '\ue013', 'down': '\ue015', 'left': '\ue012', 'right': '\ue014', 'home': '\ue011',
    'end': '\ue010', 'pgup': '\ue00e', 'pgdn': '\ue00f', 'ins': '\ue016', 'del': '\ue017',
}
for _n in range(1, 13):
    W3C_KEYS['f%d' % _n] = chr(0xe031 + _n - 1)
W3C_MODIFIERS = {'alt': '\ue00a', 'ctrl': '\ue009', 'meta': '\ue03d', 'shift': '\ue008'}
# The keypad: its digits with NumLock on, and the same keys as the cursor keys without it.
W3C_KEYPAD = {str(n): chr(0xe01a + n) for n in range(10)}
W3C_KEYPAD.update({'pgup': '\ue054', 'pgdn': '\ue055', 'end': '\ue056', 'home': '\ue057',
                   'left': '\ue058', 'up': '\ue059', 'right': '\ue05a', 'down': '\ue05b',
                   'ins': '\ue05c', 'del': '\ue05d'})
assert set(W3C_KEYS) == set(NAMED_KEYS) and set(W3C_KEYPAD) == set(KEYPAD)

# What the page runs after each load: it keeps the console's errors and warnings and the pages'
# uncaught errors, and notes each download the page starts by clicking a link: the name it
# offers, and the bytes unless the browser's own download brings them (`real`).
HOOKS = r'''(() => {
  if (window.qmDriver) return;
  const driver = window.qmDriver = {errors: [], downloads: []};
  for (const level of ['error', 'warn']) {
    const original = console[level];
    console[level] = function (...args) {
      driver.errors.push(args.map(String).join(' '));
      return original.apply(this, args);
    };
  }
  addEventListener('error', e => driver.errors.push(String(e.message)));
  addEventListener('unhandledrejection', e => driver.errors.push('unhandled: ' + e.reason));
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (!this.hasAttribute('download') || !this.href.startsWith('blob:'))
      return click.call(this);
    const name = this.download;
    if (driver.real) {  // the browser downloads it; the name is the one the page offered
      driver.downloads.push(Promise.resolve([name, null]));
      return click.call(this);
    }
    driver.downloads.push(fetch(this.href).then(r => r.arrayBuffer()).then(buffer => {
      const bytes = new Uint8Array(buffer);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return [name, btoa(text)];
    }));
  };
})()'''

# A drop of WANTED at (X, Y): files ({name, url, modified}) fetched first, folders ({name,
# entries}) as the directory entries a browser gives for a dropped folder.
DROP = r'''(async (wanted, x, y) => {
  const made = async one => {
    if (one.entries) {
      const children = await Promise.all(one.entries.map(made));
      return {isFile: false, isDirectory: true, name: one.name, createReader: () => {
        let given = false;
        return {readEntries: ok => setTimeout(() => {
          ok(given ? [] : children);
          given = true;
        })};
      }};
    }
    const blob = await (await fetch(one.url)).blob();
    const file = new File([blob], one.name, {lastModified: one.modified});
    return {isFile: true, isDirectory: false, name: one.name, file: ok => setTimeout(ok, 0, file),
            own: file};
  };
  const entries = await Promise.all(wanted.map(made));
  const transfer = {
    types: ['Files'], dropEffect: 'none', effectAllowed: 'all', getData: () => '',
    files: entries.filter(e => e.isFile).map(e => e.own),
    items: entries.map(e => ({kind: 'file', type: '', webkitGetAsEntry: () => e,
                              getAsFile: () => e.isFile ? e.own : null})),
  };
  const target = document.elementFromPoint(x, y) || document.body;
  for (const type of ['dragenter', 'dragover', 'drop']) {
    const e = new Event(type, {bubbles: true, cancelable: true});
    Object.defineProperty(e, 'dataTransfer', {value: transfer});
    Object.defineProperty(e, 'clientX', {value: x});
    Object.defineProperty(e, 'clientY', {value: y});
    target.dispatchEvent(e);
  }
  return true;
})(WANTED, X, Y)'''


# A folder chosen in the folder picker SELECTOR: its FILES ({path, url, modified}), each with
# the path below the folder's parent, as a browser's picker gives them.
PICK_FOLDER = r'''(async (selector, wanted) => {
  const files = await Promise.all(wanted.map(async one => {
    const blob = await (await fetch(one.url)).blob();
    const file = new File([blob], one.path.split('/').pop(), {lastModified: one.modified});
    Object.defineProperty(file, 'webkitRelativePath', {value: one.path});
    return file;
  }));
  const input = document.querySelector(selector);
  Object.defineProperty(input, 'files', {value: files, configurable: true});
  input.dispatchEvent(new Event('change', {bubbles: true}));
  delete input.files;
  return true;
})(SELECTOR, WANTED)'''


class _FileServer:
    """Serves the files given to `add` (and nothing else) to the page, for its drops."""

    def __init__(self):
        self.files = {}
        handler = functools.partial(_FileHandler, self.files)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.url = 'http://127.0.0.1:%d/' % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def add(self, path):
        key = str(len(self.files))
        self.files[key] = path
        return self.url + key

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class _FileHandler(http.server.BaseHTTPRequestHandler):
    def __init__(self, files, *args, **kwargs):
        self.files = files
        super().__init__(*args, **kwargs)

    def do_GET(self):
        path = self.files.get(self.path.lstrip('/'))
        if not path:
            self.send_error(404)
            return
        with open(path, 'rb') as f:
            data = f.read()
        self.send_response(200)
        self.send_header('Content-Type', 'application/octet-stream')
        self.send_header('Content-Length', str(len(data)))
        self.send_header('Access-Control-Allow-Origin', '*')
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


def _dies_with_us():
    """In the child before it starts: it is killed when this process dies, even when this one
    is killed (a test's time out), so that no browser outlives its test."""
    import ctypes
    import signal
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def _start(args, **kwargs):
    """A process of the browser's in a process group of its own, which `close` ends whole."""
    return subprocess.Popen(args, stdin=subprocess.DEVNULL, start_new_session=True,
                            preexec_fn=_dies_with_us, **kwargs)


def _touch_kind(kind):
    """'start', 'move' or 'end', also as the DevTools protocol names them ('touchStart' ...)."""
    kind = kind[5:].lower() if kind.startswith('touch') else kind
    if kind not in ('start', 'move', 'end'):
        raise Failure('no touch "%s"' % kind)
    return kind


def _end(process):
    """Ends a process that `_start` started, with the group it leads: its children too."""
    try:
        os.killpg(process.pid, 9)
    except ProcessLookupError:
        pass
    process.wait()


def _free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class _W3CBrowser:
    """What the two engines share: W3C actions, the page's hooks, drops and downloads."""

    def __init__(self, width=1400, height=1200):
        self.profile = tempfile.mkdtemp(prefix='qm-%s-' % self.engine)
        self.downloads = os.path.join(self.profile, 'downloads')
        os.mkdir(self.downloads)
        self.file_server = None
        self.procs = []
        self.downloads_taken = 0
        try:
            self._launch(width, height)
        except BaseException:
            self.close()
            raise

    def _launch(self, width, height):
        """Starts the browser with one page of that viewport."""
        raise NotImplementedError

    # The engine's own: one JSON value from a script, a list of W3C action sources.
    def _evaluate_json(self, expression, timeout):
        raise NotImplementedError

    def _perform(self, sources, release=True):
        """Performs the actions; then, when `release`, lets go of every key and button."""
        raise NotImplementedError

    def evaluate(self, expression, timeout=TIMEOUT):
        """The value of a JavaScript expression in the page; promises are awaited."""
        text = self._evaluate_json(
            '(async () => { const v = await (%s); return v === undefined ? "null" : '
            'JSON.stringify(v); })()' % expression, timeout)
        return json.loads(text) if text is not None else None

    def when(self, test, timeout=TIMEOUT):
        return self.evaluate('quartermaster.when(s => %s, %d)' % (test, timeout * 1000),
                             timeout + 5)

    real_downloads = False  # the browser's downloads reach the disk, and the driver sees them

    def _hook(self):
        # A new page has downloaded nothing yet.
        self.downloads_taken = 0
        self.evaluate(HOOKS)
        if self.real_downloads:
            self.evaluate('qmDriver.real = true')

    def _downloaded(self, name):
        """The bytes of the next download the browser completed (real downloads only)."""
        raise NotImplementedError

    def collect(self):
        pass

    def console_errors(self):
        return self.evaluate('window.qmDriver ? qmDriver.errors : []')

    def take_downloads(self, count):
        out = []
        for _ in range(count):
            index = self.downloads_taken
            name, data = self.evaluate(
                'new Promise((resolve, reject) => { const t0 = performance.now(); (function look() {'
                ' if (qmDriver.downloads.length > %d) return qmDriver.downloads[%d].then(resolve);'
                ' if (performance.now() - t0 > %d) return reject(new Error("no download"));'
                ' setTimeout(look, 20); })(); })' % (index, index, TIMEOUT * 1000),
                TIMEOUT + 5)
            out.append((name, self._downloaded(name) if data is None else base64.b64decode(data)))
            self.downloads_taken += 1
        return out

    def extra_downloads(self):
        names = self.evaluate('Promise.all(qmDriver.downloads.slice(%d)).then(d => d.map(n => n[0]))'
                              % self.downloads_taken)
        return names or []

    # ---- Input ----

    @staticmethod
    def _point(x, y):
        return int(x), int(y)

    def mouse_press(self, x, y, button='left', count=1):
        # Two presses in a row make the double click (count): the browser counts them itself.
        x, y = self._point(x, y)
        b = {'left': 0, 'right': 2}[button]
        self._perform([{'type': 'pointer', 'id': 'mouse', 'parameters': {'pointerType': 'mouse'},
                        'actions': [{'type': 'pointerMove', 'x': x, 'y': y, 'duration': 0},
                                    {'type': 'pointerDown', 'button': b},
                                    {'type': 'pointerUp', 'button': b}]}])

    def mouse_wheel(self, x, y, delta_y):
        x, y = self._point(x, y)
        self._perform([{'type': 'wheel', 'id': 'wheel', 'actions': [
            {'type': 'scroll', 'x': x, 'y': y, 'deltaX': 0, 'deltaY': int(delta_y),
             'duration': 0}]}])

    def _keys(self, values, modifiers=()):
        mods = [W3C_MODIFIERS[m] for m in modifiers]
        actions = [{'type': 'keyDown', 'value': m} for m in mods]
        for v in values:
            actions += [{'type': 'keyDown', 'value': v}, {'type': 'keyUp', 'value': v}]
        actions += [{'type': 'keyUp', 'value': m} for m in reversed(mods)]
        self._perform([{'type': 'key', 'id': 'keyboard', 'actions': actions}])

    def key_press(self, name, modifiers=()):
        if name not in W3C_KEYS and not char_key(name)[1]:
            raise Failure('no key for %r' % name)
        self._keys([W3C_KEYS.get(name, name)], modifiers)

    def keypad(self, name):
        self._keys([W3C_KEYPAD[name]])

    def _serve(self, path):
        if not self.file_server:
            self.file_server = _FileServer()
        return self.file_server.add(path)

    def _pick_folder(self, selector, folder):
        """A folder for the folder picker, which neither protocol can fill with one."""
        wanted = []
        top = os.path.dirname(os.path.abspath(folder))
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(root, name)
                wanted.append({'path': os.path.relpath(path, top), 'url': self._serve(path),
                              'modified': int(os.path.getmtime(path) * 1000)})
        self.evaluate(PICK_FOLDER.replace('(SELECTOR, WANTED)', '(%s, %s)' % (
            json.dumps(selector), json.dumps(wanted))), TIMEOUT * 4)

    def set_files(self, selector, paths):
        if len(paths) == 1 and os.path.isdir(paths[0]):
            self._pick_folder(selector, paths[0])
        else:
            self._set_files(selector, paths)

    def touch(self, kind, points):
        kind = _touch_kind(kind)
        if kind == 'end':  # every finger down comes up
            points = [(0, 0)] * getattr(self, 'fingers', 0)
        self.fingers = 0 if kind == 'end' else len(points)
        sources = []
        for i, (x, y) in enumerate(points):
            x, y = self._point(x, y)
            moves = {'start': [{'type': 'pointerMove', 'x': x, 'y': y, 'duration': 0},
                               {'type': 'pointerDown', 'button': 0}],
                     'move': [{'type': 'pointerMove', 'x': x, 'y': y, 'duration': 0}],
                     'end': [{'type': 'pointerUp', 'button': 0}]}[kind]
            sources.append({'type': 'pointer', 'id': 'finger%d' % i,
                            'parameters': {'pointerType': 'touch'}, 'actions': moves})
        self._perform(sources, release=kind == 'end')

    def drop_paths(self, paths, x, y):
        def one(path):
            name = os.path.basename(path.rstrip('/'))
            if os.path.isdir(path):
                return {'name': name, 'entries': [one(os.path.join(path, n))
                                                  for n in sorted(os.listdir(path))]}
            return {'name': name, 'url': self._serve(path),
                    'modified': int(os.path.getmtime(path) * 1000)}
        wanted = [one(p) for p in paths]
        self.evaluate(DROP.replace('(WANTED, X, Y)', '(%s, %d, %d)' % (json.dumps(wanted), x, y)),
                      TIMEOUT * 4)

    def close(self):
        try:
            self._quit()
        except Exception:
            pass
        finally:
            for p in reversed(self.procs):
                _end(p)
            if self.file_server:
                self.file_server.close()
            shutil.rmtree(self.profile, ignore_errors=True)

    def _quit(self):
        pass


# ---- Firefox ----

FIREFOX_PREFS = {
    'browser.shell.checkDefaultBrowser': False,
    'browser.startup.homepage_override.mstone': 'ignore',
    'datareporting.policy.dataSubmissionEnabled': False,
    'toolkit.telemetry.reportingpolicy.firstRun': False,
    'browser.aboutwelcome.enabled': False,
    'app.update.disabledForTesting': True,
    'browser.download.folderList': 2,
    'browser.download.useDownloadDir': True,
    'browser.download.always_ask_before_handling_new_types': False,
    'full-screen-api.allow-trusted-requests-only': False,
    'full-screen-api.transition-duration.enter': '0 0',
    'full-screen-api.transition-duration.leave': '0 0',
    'full-screen-api.warning.timeout': 0,
}


class Firefox(_W3CBrowser):
    """One headless firefox-esr with a fresh profile, and its one page, through BiDi."""

    engine = 'firefox'
    full_screen = False  # it denies every request for full screen, headless or on an Xvfb

    def _launch(self, width, height):
        prefs = dict(FIREFOX_PREFS, **{'browser.download.dir': self.downloads})
        with open(os.path.join(self.profile, 'user.js'), 'w') as f:
            for k, v in prefs.items():
                f.write('user_pref(%s, %s);\n' % (json.dumps(k), json.dumps(v)))
        args = [FIREFOX, '--headless', '--no-remote', '--profile', self.profile,
                '--remote-debugging-port=0', '--width=%d' % width, '--height=%d' % height,
                'about:blank']
        env = dict(os.environ, MOZ_CRASHREPORTER_DISABLE='1')
        proc = _start(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
        self.procs.append(proc)
        found = queue.Queue()
        self.stderr = []

        def read_stderr():
            for line in proc.stderr:
                self.stderr.append(line)
                if 'WebDriver BiDi listening on ' in line:
                    found.put(line.split('WebDriver BiDi listening on ', 1)[1].strip())
        threading.Thread(target=read_stderr, daemon=True).start()
        try:
            url = found.get(timeout=TIMEOUT)
        except queue.Empty:
            raise Failure('firefox did not start: ' + ''.join(self.stderr[-20:]))
        import websocket
        self.ws = websocket.create_connection(url + '/session', suppress_origin=True,
                                              timeout=None)
        self.next_id = 0
        self.pending = {}
        self.events = queue.Queue()
        self.seen = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read_socket, daemon=True).start()
        self.send('session.new', capabilities={'alwaysMatch': {
            'unhandledPromptBehavior': {'default': 'ignore'}}})
        self.send('session.subscribe', events=['browsingContext.userPromptOpened',
                                               'browsingContext.load', 'log.entryAdded',
                                               'browsingContext.downloadEnd'])
        self.send('browser.setDownloadBehavior', downloadBehavior={
            'type': 'allowed', 'destinationFolder': self.downloads})
        self.real_downloads = True
        self.context = self.send('browsingContext.getTree')['contexts'][0]['context']
        self.send('browsingContext.setViewport', context=self.context,
                  viewport={'width': width, 'height': height})

    def _read_socket(self):
        while True:
            try:
                message = json.loads(self.ws.recv())
            except Exception:
                self.events.put(None)
                return
            if message.get('id') is not None:
                with self.lock:
                    box = self.pending.pop(message['id'], None)
                if box:
                    box.put(message)
            elif message.get('type') == 'event':
                self.events.put(message)

    def post(self, method, **params):
        """Sends a command; the box its answer comes in."""
        with self.lock:
            self.next_id += 1
            ident = self.next_id
            box = queue.Queue()
            self.pending[ident] = box
        self.ws.send(json.dumps({'id': ident, 'method': method, 'params': params}))
        return box

    def send(self, method, timeout=TIMEOUT * 3, **params):
        box = self.post(method, **params)
        try:
            answer = box.get(timeout=timeout)
        except queue.Empty:
            raise Failure('no answer to ' + method)
        if answer.get('type') == 'error':
            raise Failure('%s: %s: %s' % (method, answer.get('error'), answer.get('message')))
        return answer.get('result', {})

    def event(self, methods, timeout=TIMEOUT):
        """The next event of one of `methods` not taken before."""
        for e in self.seen:
            if e['method'] in methods and not e.get('taken'):
                e['taken'] = True
                return e
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure('no %s within %.0f s' % (' or '.join(methods), timeout))
            try:
                e = self.events.get(timeout=left)
            except queue.Empty:
                continue
            if e is None:
                raise Failure('the browser went away waiting for ' + ' or '.join(methods))
            self.seen.append(e)
            if e['method'] in methods:
                e['taken'] = True
                return e

    def collect(self):
        while True:
            try:
                e = self.events.get_nowait()
            except queue.Empty:
                return
            if e is not None:
                self.seen.append(e)

    def _take_all(self, methods):
        self.collect()
        for e in self.seen:
            if e['method'] in methods:
                e['taken'] = True

    def console_errors(self):
        self.collect()
        errors = []
        for e in self.seen:
            p = e['params']
            if e['method'] == 'log.entryAdded' and p.get('level') in ('error', 'warn'):
                errors.append(p.get('text'))
        return errors

    def _evaluate_json(self, expression, timeout):
        result = self.send('script.evaluate', timeout=timeout + 10, expression=expression,
                           target={'context': self.context}, awaitPromise=True,
                           resultOwnership='none')
        if result.get('type') == 'exception':
            d = result['exceptionDetails']
            raise Failure('in the page: ' + d.get('text', '?'))
        value = result['result']
        return value.get('value') if value.get('type') == 'string' else None

    def _perform(self, sources, release=True):
        self.send('input.performActions', context=self.context, actions=sources)
        if release:
            self.send('input.releaseActions', context=self.context)

    def set_viewport(self, width, height, ratio=1, touch=False):
        self.send('browsingContext.setViewport', context=self.context,
                  viewport={'width': width, 'height': height}, devicePixelRatio=ratio)
        try:
            self.send('emulation.setTouchOverride', contexts=[self.context],
                      maxTouchPoints=5 if touch else None)
        except Failure as e:
            if touch:
                raise Unsupported('firefox cannot be given a touch screen here: %s' % e)

    def screenshot(self):
        return base64.b64decode(self.send('browsingContext.captureScreenshot',
                                          context=self.context)['data'])

    def navigate(self, url):
        self._take_all(('browsingContext.load',))
        self.send('browsingContext.navigate', timeout=TIMEOUT * 2, context=self.context, url=url,
                  wait='complete')
        self._hook()

    def reload_asks(self):
        self._take_all(('browsingContext.load', 'browsingContext.userPromptOpened'))
        # Firefox answers the reload only once its question is answered.
        reloaded = self.post('browsingContext.reload', context=self.context, wait='none')
        e = self.event(('browsingContext.load', 'browsingContext.userPromptOpened'))
        asked = e['method'] == 'browsingContext.userPromptOpened'
        if asked:
            if e['params'].get('type') != 'beforeunload':
                raise Failure('the page asked %s' % e['params'])
            self.send('browsingContext.handleUserPrompt', context=self.context, accept=False)
        try:
            reloaded.get(timeout=TIMEOUT)
        except queue.Empty:
            raise Failure('no answer to the reload')
        if not asked:
            self._hook()
        return asked

    def _downloaded(self, name):
        end = self.event(('browsingContext.downloadEnd',))['params']
        if end.get('status') != 'complete':
            raise Failure('the download of %s ended %s' % (name, end.get('status')))
        with open(end['filepath'], 'rb') as f:
            return f.read()

    def _set_files(self, selector, paths):
        found = self.send('script.evaluate', expression='document.querySelector(%s)' %
                          json.dumps(selector), target={'context': self.context},
                          awaitPromise=False, resultOwnership='root')
        self.send('input.setFiles', context=self.context,
                  element={'sharedId': found['result']['sharedId']}, files=list(paths))

    def _quit(self):
        if getattr(self, 'ws', None):
            try:
                self.send('browser.close', timeout=5)
            finally:
                self.ws.close()


# ---- WebKit ----

class WebKit(_W3CBrowser):
    """One MiniBrowser of WebKitGTK on an Xvfb of its own, through WebKitWebDriver."""

    engine = 'webkit'
    full_screen = True

    def _launch(self, width, height):
        read, write = os.pipe()
        xvfb = _start([XVFB, '-displayfd', str(write), '-screen', '0',
                       '%dx%dx24' % (width + 200, height + 200), '-nolisten', 'tcp'],
                      pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(xvfb)
        os.close(write)
        display = _read_line(read, TIMEOUT)
        os.close(read)
        if not display:
            raise Failure('Xvfb did not start')
        env = dict(os.environ, DISPLAY=':' + display, HOME=self.profile,
                   XDG_CACHE_HOME=self.profile, XDG_DATA_HOME=self.profile,
                   XDG_CONFIG_HOME=self.profile)
        env.pop('WAYLAND_DISPLAY', None)
        self.session = None
        try:
            self._open_session(env)
        except Failure:
            if os.geteuid() != 0:
                raise
            # Root in a container may not make the namespaces of WebKit's bubblewrap sandbox:
            # then, and only for root, without the sandbox.
            _end(self.procs.pop())
            self._open_session(dict(env, WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS='1'))
        self._request('POST', self.session + '/timeouts', {'script': 3600000})
        self._size(width, height)

    def _open_session(self, env):
        """Starts WebKitWebDriver with `env` and a session of MiniBrowser in it."""
        port = _free_port()
        self.url = 'http://127.0.0.1:%d' % port
        driver = _start([WEBKIT_DRIVER, '--host=127.0.0.1', '--port=%d' % port], env=env,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(driver)
        deadline = time.monotonic() + TIMEOUT
        while True:
            try:
                if self._request('GET', '/status', timeout=2).get('ready'):
                    break
            except (OSError, Failure):
                pass
            if time.monotonic() > deadline or driver.poll() is not None:
                raise Failure('WebKitWebDriver did not start')
            time.sleep(0.05)  # the driver is starting: a poll, bounded by the deadline
        created = self._request('POST', '/session', {'capabilities': {'alwaysMatch': {
            'unhandledPromptBehavior': 'ignore',
            'webkitgtk:browserOptions': {'binary': MINIBROWSER, 'args': ['--automation']}}}},
            timeout=TIMEOUT)
        self.session = '/session/' + created['sessionId']

    def _request(self, method, path, body=None, timeout=TIMEOUT * 3):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.url + path, data=data, method=method,
                                         headers={'Content-Type': 'application/json'})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as r:
                answer = json.loads(r.read() or b'{}')
        except urllib.error.HTTPError as e:
            answer = json.loads(e.read() or b'{}')
            value = answer.get('value') or {}
            raise Failure('%s %s: %s: %s' % (method, path.split('/')[-1], value.get('error'),
                                            value.get('message')))
        return answer.get('value')

    def _execute(self, script, args, timeout=TIMEOUT):
        return self._request('POST', self.session + '/execute/sync',
                             {'script': script, 'args': args}, timeout=timeout + 10)

    def _evaluate_json(self, expression, timeout):
        answer = self._request('POST', self.session + '/execute/async', {
            'script': 'const done = arguments[0]; (%s).then(v => done({value: v}), '
                      'e => done({error: String(e && e.stack ? e.message + "\\n" + e.stack : e)}))'
                      % expression, 'args': []}, timeout=timeout + 10)
        if answer.get('error'):
            raise Failure('in the page: ' + answer['error'])
        return answer.get('value')

    def _perform(self, sources, release=True):
        self._request('POST', self.session + '/actions', {'actions': sources})
        if release:
            self._request('DELETE', self.session + '/actions')

    def _size(self, width, height):
        """Makes the viewport `width` x `height`: the window's frame and toolbar take some."""
        self._request('POST', self.session + '/window/rect', {'width': width, 'height': height})
        inner = self._execute('return [innerWidth, innerHeight]', [])
        self._request('POST', self.session + '/window/rect', {
            'width': 2 * width - inner[0], 'height': 2 * height - inner[1]})
        inner = self._execute('return [innerWidth, innerHeight]', [])
        if inner != [width, height]:
            raise Unsupported('MiniBrowser\'s window gives a viewport of %dx%d, not %dx%d' %
                              (inner[0], inner[1], width, height))

    def touch(self, kind, points):
        raise Unsupported('WebKitGTK\'s WebDriver has no touch screen')

    def set_viewport(self, width, height, ratio=1, touch=False):
        if ratio != 1 or touch:
            raise Unsupported('WebKitGTK\'s WebDriver gives no other device pixel ratio and no '
                              'touch screen')
        self._size(width, height)

    def screenshot(self):
        return base64.b64decode(self._request('GET', self.session + '/screenshot'))

    def navigate(self, url):
        self._request('POST', self.session + '/url', {'url': url})
        self._hook()

    def reload_asks(self):
        """MiniBrowser under WebDriver never shows the leave question (its reloads and a page's
        own go without it), so the page is asked as a browser asks it, by the event; when it
        would not ask, the page reloads."""
        if self.evaluate('(() => { const e = new Event("beforeunload", {cancelable: true}); '
                         'dispatchEvent(e); return e.defaultPrevented; })()'):
            return True
        self._request('POST', self.session + '/refresh', {})
        self._hook()
        return False

    def _set_files(self, selector, paths):
        element = self._request('POST', self.session + '/element',
                                {'using': 'css selector', 'value': selector})
        ident = list(element.values())[0]
        self._request('POST', self.session + '/element/%s/value' % ident,
                      {'text': '\n'.join(paths)})

    def _quit(self):
        if getattr(self, 'session', None):
            self._request('DELETE', self.session, timeout=10)


def _read_line(fd, timeout):
    """The first line written to `fd`, or '' after `timeout` seconds."""
    import select
    text = b''
    deadline = time.monotonic() + timeout
    while not text.endswith(b'\n'):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            return ''
        chunk = os.read(fd, 64)
        if not chunk:
            break
        text += chunk
    return text.decode().strip()
