// The page around the editor: it puts the game files that are dropped or opened into the
// in-memory file system, runs the editor in their directory, writes every file the editor saves
// back into the folder it came from where the browser allows that and offers it as a download
// elsewhere, lays out the picture, and says what it cannot use. Everything else is the program.
(function () {
  'use strict';

  // A saved game is at most 9000 bytes; a file far larger is not read at all.
  var LargestFile = 1 << 20;
  var GameFile = /^pirates(\d\.sav|\.hof)$/i;
  var Names = 'PIRATES0.SAV … PIRATES9.SAV, PIRATES.HOF';
  var DefaultDirectory = '/PIRATES';

  var page = {
    host: 0,            // the running editor's host, for the calls into it
    ready: false,       // the program is loaded
    running: false,
    modified: false,    // the editor holds changes nobody has saved
    game: null,         // the files in memory: {root, start, folder, disk}
    waiting: null,      // a game dropped while the editor ran, opened when it has closed
    saved: new Map(),   // path -> {name, url, downloaded, row, count, latest}
    closeAt: 0,         // the inputs taken when the close was last sent
    reserved: [],       // the directories the file system starts with
    state: {presents: 0, inputs: 0, pending: false, at: 0, runs: 0, ended: 0, code: -1},
    watchers: [],
  };

  function $(id) { return document.getElementById(id); }

  // Over a picture that fills the window a message gives way after a while, or at a press.
  var MessageShownMs = 8000, messageTimer = 0;
  function say(text) {
    $('message').textContent = text;
    document.body.classList.remove('quiet');
    clearTimeout(messageTimer);
    if (text) messageTimer = setTimeout(quiet, MessageShownMs);
    notify();
  }

  function quiet() { document.body.classList.add('quiet'); }

  function notify() {
    var still = [];
    page.watchers.forEach(function (w) { if (!w()) still.push(w); });
    page.watchers = still;
  }

  // The tests and the bench wait on the editor through this: presented frames, input taken.
  window.quartermaster = {
    state: function () {
      return Object.assign({}, page.state, {ready: page.ready, running: page.running,
        modified: page.modified, message: $('message').textContent,
        saved: Array.from(page.saved.values()).map(function (s) { return s.name; })});
    },
    // Opens a folder through its handle, as the folder picker does.
    openFolder: function (handle) { arrive(fromFolder(handle), 'pick'); },
    // Resolves with the state once `test(state)` holds, checked at every report of the
    // editor; rejects after `ms` milliseconds when given.
    when: function (test, ms) {
      return new Promise(function (resolve, reject) {
        var timer = ms ? setTimeout(function () {
          page.watchers = page.watchers.filter(function (w) { return w !== check; });
          reject(new Error('still ' + JSON.stringify(window.quartermaster.state())));
        }, ms) : null;
        function check() {
          var s = window.quartermaster.state();
          if (!test(s)) return false;
          clearTimeout(timer);
          resolve(s);
          return true;
        }
        if (!check()) page.watchers.push(check);
      });
    },
  };

  // The directory the tests name, so that the main screen shows what the native run shows.
  function chosenDirectory() {
    var dir = new URLSearchParams(location.search).get('dir');
    if (!dir || dir[0] !== '/' || dir.split('/').indexOf('..') >= 0) return null;
    dir = dir.replace(/\/+$/, '');
    // Never one of the file system's own directories, which a new game would replace.
    return dir && page.reserved.indexOf(dir.slice(1)) < 0 ? dir : null;
  }

  // ---- Files in ----

  // The entries of a dropped folder; one the browser will not read is noted in `refused`.
  function readAll(entry, refused) {
    return new Promise(function (resolve) {
      var reader = entry.createReader(), all = [];
      (function more() {
        reader.readEntries(function (batch) {
          if (batch.length === 0) return resolve(all);
          all = all.concat(Array.from(batch));
          more();
        }, function () {
          refused.push(entry.name);
          resolve(all);
        });
      })();
    });
  }

  function fileOf(entry) {
    return new Promise(function (resolve) { entry.file(resolve, function () { resolve(null); }); });
  }

  // Every file under the dropped entries, with its path below the drop. A dropped file comes
  // as the item's own file, which pages opened from the disk can read where entry.file fails.
  async function walk(entries, prefix, out, refused) {
    for (var i = 0; i < entries.length; ++i) {
      var e = entries[i];
      if (e.isDirectory) {
        await walk(await readAll(e, refused), prefix + e.name + '/', out, refused);
      } else if (e.isFile) {
        var f = e.dropped || await fileOf(e);
        if (f) out.push({path: prefix + e.name, file: f});
      }
    }
    return out;
  }

  // Every file under a folder's handle, with its own handle and its path below the folder.
  async function walkHandle(dir, prefix, out) {
    for await (var pair of dir.entries()) {
      var name = pair[0], handle = pair[1];
      if (handle.kind === 'directory') {
        await walkHandle(handle, prefix + name + '/', out);
      } else {
        try {
          out.push({path: prefix + name, file: await handle.getFile(), handle: handle,
                    dir: dir});
        } catch (e) { /* unreadable: as if not there */ }
      }
    }
    return out;
  }

  // A folder opened through its handle: the page may write the saves back into it.
  function fromFolder(handle) {
    return walkHandle(handle, '', []).then(function (files) {
      return {files: files, folder: handle.name || null, handle: handle};
    }, function () {
      return {files: [], folder: handle.name, refused: [handle.name]};
    });
  }

  // What came with a drop; the entries must be taken before the drop's handler returns.
  function dropped(transfer) {
    var items = transfer.items ? Array.from(transfer.items) : [];
    // One folder, where the browser gives its handle: the saves can go back into it.
    if (items.length === 1 && items[0].kind === 'file' && items[0].getAsFileSystemHandle) {
      var item = items[0], entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      if (entry && entry.isDirectory) {
        var fallback = function () { return fromEntries([entry]); };
        return item.getAsFileSystemHandle().then(function (handle) {
          return handle && handle.kind === 'directory' ? fromFolder(handle) : fallback();
        }, fallback);
      }
    }
    var entries = items.map(function (i) {
      var e = i.kind === 'file' && i.webkitGetAsEntry ? i.webkitGetAsEntry() : null;
      if (e && e.isFile) e.dropped = i.getAsFile();
      return e;
    });
    if (entries.length > 0 && entries.every(Boolean)) return fromEntries(entries);
    var files = Array.from(transfer.files || []).map(function (f) { return {path: f.name, file: f}; });
    return Promise.resolve({files: files, folder: null});
  }

  // One folder is the game directory itself; anything else goes into one of our own.
  function fromEntries(entries) {
    var refused = [];
    if (entries.length === 1 && entries[0].isDirectory) {
      var folder = entries[0];
      return readAll(folder, refused).then(function (inside) {
        return walk(inside, '', [], refused);
      }).then(function (files) { return {files: files, folder: folder.name, refused: refused}; });
    }
    return walk(entries, '', [], refused).then(function (files) {
      return {files: files, folder: null, refused: refused};
    });
  }


  function picked(input) {
    var files = Array.from(input.files || []);
    var folder = null;
    var list = files.map(function (f) {
      var path = f.webkitRelativePath || f.name;
      return {path: path, file: f};
    });
    if (list.length > 0 && list[0].path.indexOf('/') > 0) {
      folder = list[0].path.split('/')[0];
      list = list.map(function (f) { return {path: f.path.slice(folder.length + 1), file: f.file}; });
    }
    return {files: list, folder: folder};
  }

  function touchScreen() {
    return (window.matchMedia && matchMedia('(pointer: coarse)').matches) ||
        navigator.maxTouchPoints > 0;
  }

  function megabytes(n) { return (n / 1048576).toFixed(n < 10485760 ? 1 : 0) + ' MB'; }

  function baseName(path) { return path.slice(path.lastIndexOf('/') + 1); }

  // The game's files of a drop, read; or a message saying why there are none.
  async function take(drop, how) {
    var refused = drop.refused || [];
    if (drop.files.length === 0 && refused.length > 0) {
      say('The browser would not let this page read the folder ' + refused[0] + ': drop the ' +
          'files themselves, or open them with the button above.');
      return null;
    }
    if (drop.files.length === 0) {
      say(how === 'drop' ? 'Nothing came with that drop: drop the game\'s files (' + Names +
          ') or their folder.' : '');
      return null;
    }
    var notes = refused.map(function (name) {
      return 'The browser would not let this page read the folder ' + name + '.';
    });
    var game = [];
    var zips = drop.files.filter(function (f) { return /\.zip$/i.test(f.path); });
    drop.files.forEach(function (f) {
      if (!GameFile.test(baseName(f.path))) return;
      if (f.file.size > LargestFile) {
        notes.push(baseName(f.path) + ' is ' + megabytes(f.file.size) +
                   ', far larger than a saved game: it was left out.');
        return;
      }
      game.push(f);
    });
    if (game.length === 0 && zips.length > 0) {
      notes.push(baseName(zips[0].path) + ' is a zip archive: unpack it first, then open the ' +
                 'game\'s files or their folder.');
    }
    if (game.length === 0) {
      say(notes.length > 0 ? notes.join(' ') :
          drop.folder ? 'The folder ' + drop.folder + ' holds none of the game\'s files (' +
                        Names + ').' :
          'None of these is one of the game\'s files (' + Names + ').');
      return null;
    }
    // All at once: one after another, each read waits for the browser's answer to the last.
    await Promise.all(game.map(async function (f) {
      try {
        f.bytes = new Uint8Array(await f.file.arrayBuffer());
      } catch (e) {
        f.bytes = null;
      }
    }));
    game.forEach(function (f) {
      if (!f.bytes) notes.push(baseName(f.path) + ' could not be read: it was left out.');
    });
    game = game.filter(function (f) { return f.bytes; });
    // A file with a save's name that is not one: the slots will not list it.
    game.forEach(function (f) {
      var name = baseName(f.path);
      if (/\.sav$/i.test(name) && page.ready && !isSave(f.bytes)) {
        notes.push(name + ' is not a saved game of Pirates! Gold: the slots do not list it.');
      }
    });
    if (game.length === 0) {
      say(notes.join(' '));
      return null;
    }
    // A folder named like one of the file system's own (dev, tmp ...) goes inside ours.
    var root = chosenDirectory() ||
        (!drop.folder ? DefaultDirectory :
         page.reserved.indexOf(drop.folder) < 0 ? '/' + drop.folder :
         DefaultDirectory + '/' + drop.folder);
    // The editor starts in the highest directory that holds one of the files.
    var dirs = game.map(function (f) {
      var cut = f.path.lastIndexOf('/');
      return cut < 0 ? '' : f.path.slice(0, cut);
    }).sort(function (a, b) {
      return a.split('/').length - b.split('/').length || (a < b ? -1 : a > b ? 1 : 0);
    });
    var start = root + (dirs[0] ? '/' + dirs[0] : '');
    // Where the folder came with its handle, what each file was when it was read.
    var disk = null;
    if (drop.handle) {
      disk = new Map();
      game.forEach(function (f) {
        disk.set(root + '/' + f.path, {handle: f.handle, dir: f.dir, size: f.file.size,
                                      lastModified: f.file.lastModified, bytes: f.bytes});
      });
    }
    return {root: root, start: start, files: game, notes: notes, folder: drop.handle || null,
            folderName: drop.folder, disk: disk};
  }

  // The program's own test, called directly: ccall would take the sleeping run's promise.
  function isSave(bytes) {
    var at = Module._malloc(bytes.length || 1);
    HEAPU8.set(bytes, at);
    var yes = Module._qm_is_save(at, bytes.length);
    Module._free(at);
    return yes !== 0;
  }

  function removeTree(path) {
    var st;
    try { st = FS.lstat(path); } catch (e) { return; }
    if (FS.isDir(st.mode)) {
      FS.readdir(path).forEach(function (n) {
        if (n !== '.' && n !== '..') removeTree(path + '/' + n);
      });
      FS.rmdir(path);
    } else {
      FS.unlink(path);
    }
  }

  function makeTree(path) {
    var at = '';
    path.split('/').filter(Boolean).forEach(function (part) {
      at += '/' + part;
      try { FS.mkdir(at); } catch (e) { /* there already */ }
    });
  }

  function open(game) {
    if (page.running) {
      // The editor leaves as when its window is closed: it asks about unsaved changes first.
      page.waiting = game;
      say('The editor closes first' + (page.modified ? ' (answer its question)' : '') +
          '; then the new files open.');
      askClose();
      return;
    }
    FS.chdir('/');
    if (page.game) removeTree(page.game.root);
    removeTree(game.root);
    game.files.forEach(function (f) {
      var path = game.root + '/' + f.path;
      makeTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, f.bytes);
    });
    game.files = null; // the bytes live in the file system now
    page.game = game;
    say(game.notes.join(' '));
    run();
  }

  // A question of the editor takes no close: it is sent again after each input the player
  // gives, until the editor has left.
  function askClose() {
    page.closeAt = page.state.inputs;
    Module._qm_close(page.host);
  }

  function run() {
    if (!page.ready || page.running || !page.game) return;
    FS.chdir(page.game.start);
    $('waiting').hidden = true;
    $('closed').hidden = true;
    page.running = true;
    page.state.runs++;
    page.state.presents = page.state.inputs = 0;
    page.state.pending = false;
    page.closeAt = 0;
    fold(false);
    document.body.classList.add('running');
    $('stage').focus();
    document.body.classList.toggle('typing', document.activeElement === $('stage'));
    ccall('qm_run', 'number', [], [], {async: true}).then(ended, function (e) {
      ended(-1, e);
    });
  }

  function ended(code, error) {
    page.running = false;
    document.body.classList.remove('running');
    page.host = 0;
    page.modified = false; // whatever the editor held is gone with it
    page.state.ended++;
    page.state.code = code;
    if (page.waiting) {
      var next = page.waiting;
      page.waiting = null;
      open(next);
    } else {
      if (code === 0) say('');
      $('closed-text').textContent = code === 0 ? 'The editor has closed.' :
          error ? 'The editor stopped: ' + error : 'The editor stopped (run-time error ' + code + ').';
      $('closed').hidden = false;
      $('again').focus();
    }
    notify();
  }

  // ---- Files out ----

  function download(entry) {
    var a = document.createElement('a');
    a.href = entry.url;
    a.download = entry.name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    entry.downloaded = true;
  }

  // The row of a saved file in the list, made at its first save.
  function savedEntry(to) {
    var entry = page.saved.get(to);
    if (!entry) {
      entry = {name: baseName(to), row: document.createElement('li'), count: 0};
      page.saved.set(to, entry);
      $('saved').appendChild(entry.row);
      $('saved-list').hidden = false;
    }
    entry.count++;
    return entry;
  }

  function savedWhere(entry, to) {
    var where = to.slice(page.game.root.length + 1);
    return (where === entry.name ? where : entry.name + ' (' + where + ')') + ', saved at ' +
        new Date().toLocaleTimeString();
  }

  // The file as a download. A second one may come back renamed: the list says which is the
  // latest.
  function offer(to, bytes, why) {
    var entry = savedEntry(to);
    if (entry.url) URL.revokeObjectURL(entry.url);
    entry.url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    page.saved.forEach(function (e) { if (e.latest) e.latest.remove(); e.latest = null; });
    var row = entry.row;
    row.textContent = savedWhere(entry, to) + ': ';
    var link = document.createElement('a');
    link.href = entry.url;
    link.download = entry.name;
    link.textContent = 'download again';
    link.addEventListener('click', function () { entry.downloaded = true; });
    row.appendChild(link);
    entry.latest = document.createElement('span');
    entry.latest.textContent = entry.count > 1 ?
        ' (the latest download; a browser may have numbered it, as in ' +
        entry.name.replace(/\./, '(' + (entry.count - 1) + ').') + ')' : ' (the latest download)';
    row.appendChild(entry.latest);
    download(entry);
    say((why ? why + ' ' : '') + entry.name + ' saved: it comes as a download.');
  }

  // The game's folder, writable once the player has allowed it; a folder without a say in it
  // (the origin's own) is tried as it is.
  async function writable(folder) {
    var how = {mode: 'readwrite'};
    if (!folder.queryPermission && !folder.requestPermission) return true;
    if (folder.queryPermission && await folder.queryPermission(how) === 'granted') return true;
    return !!folder.requestPermission && await folder.requestPermission(how) === 'granted';
  }

  async function writeInto(dir, name, bytes) {
    var file = await dir.getFileHandle(name, {create: true});
    var out = await file.createWritable();
    await out.write(bytes);
    await out.close();
    return file;
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // In the save's spelling, as the editor names it: pirates0.sav is kept as pirates0.bak.
  function backupOf(path) {
    var ext = /\.([^./]*)$/.exec(path), lower = ext && /^[a-z]/.test(ext[1]);
    return path.replace(/\.[^./]*$/, '') + (lower ? '.bak' : '.BAK');
  }

  function exists(path) {
    try { FS.lstat(path); return true; } catch (e) { return false; }
  }

  // Saves into the folder go one after another, and a save waits for the one before.
  var folderWork = Promise.resolve();

  // Before a save into the folder: the file as it is there now, so that the editor sees a
  // change made since it was read and asks before writing over it.
  function beforeSave(path) {
    var disk = page.game && page.game.disk, entry = disk && disk.get(path);
    if (!entry) return null;
    folderWork = folderWork.then(async function () {
      var file;
      try {
        file = await entry.handle.getFile();
      } catch (e) {
        // Gone from the folder. This file system keeps the file each save renamed over under
        // the name as well, found once the newer one is gone: those go too.
        for (var n = 0; n < 64 && exists(path); ++n) FS.unlink(path);
        return;
      }
      var bytes = new Uint8Array(await file.arrayBuffer());
      if (file.size === entry.size && file.lastModified === entry.lastModified &&
          sameBytes(bytes, entry.bytes)) return;
      FS.writeFile(path, bytes);
      entry.size = file.size;
      entry.lastModified = file.lastModified;
      entry.bytes = bytes;
    });
    return folderWork;
  }

  // After a save: into the folder, with the backup beside it, where that is allowed; else as a
  // download.
  function saved(to) {
    if (!page.game || to.indexOf(page.game.root + '/') !== 0 || !GameFile.test(baseName(to))) return;
    var bytes = FS.readFile(to);
    var disk = page.game.disk, entry = disk && disk.get(to), game = page.game;
    if (!entry) return offer(to, bytes);
    folderWork = folderWork.then(async function () {
      try {
        if (!await writable(game.folder)) {
          return offer(to, bytes, 'The browser did not allow writing into the folder.');
        }
        // The backup the editor kept beside the file, whenever it kept a new one.
        var backup = backupOf(to), kept = '';
        if (exists(backup)) {
          var old = FS.readFile(backup);
          if (!entry.backup || !sameBytes(old, entry.backup)) {
            await writeInto(entry.dir, baseName(backup), old);
            entry.backup = old;
            kept = ' (the file it replaced kept as ' + baseName(backup) + ')';
          }
        }
        // By its name: the file may have gone from the folder since it was read.
        entry.handle = await writeInto(entry.dir, baseName(to), bytes);
        var file = await entry.handle.getFile();
        entry.size = file.size;
        entry.lastModified = file.lastModified;
        entry.bytes = bytes;
        var row = savedEntry(to);
        row.row.textContent = savedWhere(row, to) + ' into the folder ' +
            (game.folderName || 'you opened') + '.';
        row.downloaded = true;
        say(row.name + ' saved into its folder' + kept + '.');
      } catch (e) {
        offer(to, bytes, 'Could not write into the folder (' + (e && e.message || e) + ').');
      }
    });
  }

  // ---- The page ----

  // The picture's size in device pixels, from the program's rule; until the program is
  // there, simply the largest that fits.
  function fitCanvas(w, h, ratio) {
    var wide = page.ready ? Module._qm_fit(w, h, ratio) :
        4 * Math.max(1, Math.floor(Math.min(w * ratio / 640, h * ratio / 480) * 160));
    return {device: wide, w: wide / ratio, h: wide * 3 / 4 / ratio};
  }

  // Below this much room beside the picture the words go above it, or fold away.
  var Beside = 240, PanelWidest = 440;

  // The picture as large as the window allows; the words take only the room it leaves.
  function layout() {
    var body = document.body, stage = $('stage'), panel = $('panel'), canvas = $('screen');
    var ratio = window.devicePixelRatio || 1;
    var full = !!document.fullscreenElement;
    var W = full ? stage.clientWidth : document.documentElement.clientWidth;
    var H = full ? stage.clientHeight : document.documentElement.clientHeight;
    var fit = fitCanvas(W, H, ratio);
    var spareW = W - fit.w, spareH = H - fit.h;
    var place = 'folded';
    var setPlace = function (p) {
      ['folded', 'beside', 'above'].forEach(function (q) { body.classList.toggle(q, q === p); });
    };
    panel.style.cssText = stage.style.cssText = '';
    if (full) {
      place = null; // the picture alone fills the screen
    } else if (spareW >= Beside) {
      place = 'beside';
      var pw = Math.min(Math.floor(spareW), PanelWidest);
      stage.style.width = W - pw + 'px';
      panel.style.left = W - pw + 'px';
      panel.style.width = pw + 'px';
      panel.style.height = H + 'px';
    } else {
      // Above the picture when the header fits in the room it leaves, with a line to spare.
      setPlace('above');
      panel.style.width = W + 'px';
      var band = Math.floor(spareH);
      if (panel.querySelector('header').offsetHeight + 24 <= band) {
        place = 'above';
        panel.style.height = band + 'px';
        stage.style.top = band + 'px';
        stage.style.height = H - band + 'px';
      } else {
        panel.style.width = '';
      }
    }
    if (place) setPlace(place);
    body.classList.toggle('upright', H > W);
    canvas.classList.toggle('smooth', fit.device < 640);
    canvas.style.width = fit.w + 'px';
    canvas.style.height = fit.h + 'px';
    // In the middle of the stage, on whole device pixels: a picture between two of them would
    // be drawn again, shifted, and lose its sharp edges.
    var box = stage.getBoundingClientRect();
    var snap = function (from, room, size) {
      return Math.round((from + (room - size) / 2) * ratio) / ratio - from;
    };
    canvas.style.left = snap(box.left, box.width, fit.w) + 'px';
    canvas.style.top = snap(box.top, box.height, fit.h) + 'px';
    if (page.host) Module._qm_view_changed(page.host);
  }

  function fold(open) {
    document.body.classList.toggle('unfolded', open);
    $('fold').setAttribute('aria-expanded', String(open));
  }

  // A switch asked for while the one before is still under way comes after it: the browser
  // would drop it otherwise.
  var fullScreenSwitch = Promise.resolve();
  function toggleFullScreen() {
    fullScreenSwitch = fullScreenSwitch.then(function () {
      var done = document.fullscreenElement ? document.exitFullscreen()
                                            : $('stage').requestFullscreen();
      if (done && done.catch)
        return done.catch(function () { say('The browser refused full screen.'); });
    });
  }

  Module.qmPage = {
    attach: function (host) { page.host = host; if (host) layout(); },
    changes: function (held) { page.modified = held; notify(); },
    beforeSave: beforeSave,
    saved: saved,
    errorLine: function (line) { say(line); },
    toggleFullScreen: toggleFullScreen,
    report: function (presents, inputs, pending) {
      page.state.presents = presents;
      page.state.inputs = inputs;
      page.state.pending = pending;
      page.state.at = performance.now();
      // Input taken since the close was sent: a question may have swallowed it.
      if (page.waiting && page.host && !pending && inputs >= page.closeAt + 2) askClose();
      notify();
    },
  };

  Module.onRuntimeInitialized = function () {
    page.reserved = FS.readdir('/');
    page.ready = true;
    layout();
    page.state.readyAt = performance.now();
    run();
    notify();
  };

  Module.onAbort = function (what) {
    say('The editor stopped unexpectedly: ' + what);
  };

  // Invented games from our own generator, for visitors without the game: they lie beside
  // the hosted page.
  var DemoNames = ['PIRATES0.SAV', 'PIRATES1.SAV', 'PIRATES2.SAV', 'PIRATES4.SAV',
                   'PIRATES5.SAV', 'PIRATES7.SAV', 'PIRATES.HOF'];
  function demo() {
    var files = DemoNames.map(function (name) {
      return fetch('demo/' + name).then(function (r) {
        if (!r.ok) throw new Error(r.status);
        return r.blob();
      }).then(function (blob) { return {path: name, file: blob}; });
    });
    Promise.all(files).then(function (got) {
      arrive(Promise.resolve({files: got, folder: 'pirates'}), 'pick');
    }, function (e) {
      say('The demo games could not be fetched (' + (e && e.message || e) + ').');
    });
  }

  function arrive(promise, how) {
    promise.then(function (drop) { return take(drop, how); }).then(function (game) {
      if (game) open(game);
    });
  }

  // Hosted, the page can be installed and keeps working offline; from the disk it is one file
  // and needs neither.
  function installable() {
    if (!/^https?:$/.test(location.protocol) || !window.isSecureContext) return;
    var link = document.createElement('link');
    link.rel = 'manifest';
    link.href = 'manifest.webmanifest';
    document.head.appendChild(link);
    if (navigator.serviceWorker) {
      navigator.serviceWorker.register('sw.js').catch(function () { /* online only, then */ });
    }
  }

  function wire() {
    installable();
    if (touchScreen()) document.body.classList.add('touch');
    layout();
    window.addEventListener('resize', layout);
    document.addEventListener('fullscreenchange', layout);

    var files = $('open-files'), folder = $('open-folder');
    files.addEventListener('change', function () {
      arrive(Promise.resolve(picked(files)), 'pick');
      files.value = '';
    });
    if (window.showDirectoryPicker) {
      // The folder's handle: the saves can go back into it.
      folder.addEventListener('click', function (e) {
        e.preventDefault();
        showDirectoryPicker({id: 'pirates', mode: 'readwrite'}).then(function (handle) {
          arrive(fromFolder(handle), 'pick');
        }, function () { /* the player chose none */ });
      });
    }
    if (window.showDirectoryPicker || 'webkitdirectory' in folder) {
      $('open-folder-label').hidden = false;
      folder.addEventListener('change', function () {
        arrive(Promise.resolve(picked(folder)), 'pick');
        folder.value = '';
      });
    }

    var depth = 0;
    document.addEventListener('dragenter', function (e) {
      e.preventDefault();
      if (++depth === 1) document.body.classList.add('dragging');
    });
    document.addEventListener('dragleave', function () {
      if (--depth <= 0) { depth = 0; document.body.classList.remove('dragging'); }
    });
    document.addEventListener('dragover', function (e) {
      e.preventDefault();
      if (e.dataTransfer) e.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', function (e) {
      e.preventDefault();
      page.state.droppedAt = performance.now();
      depth = 0;
      document.body.classList.remove('dragging');
      arrive(dropped(e.dataTransfer), 'drop');
    });

    $('screen').addEventListener('contextmenu', function (e) { e.preventDefault(); });
    $('full-screen').addEventListener('click', toggleFullScreen);
    $('demo').addEventListener('click', demo);
    // The demo games lie beside the hosted page; the one file from the disk has none.
    if (!/^https?:$/.test(location.protocol)) $('demo').hidden = $('demo-hint').hidden = true;
    $('fold').addEventListener('click', function () {
      fold(!document.body.classList.contains('unfolded'));
    });
    // Keys reach the editor only while the stage has the focus: say so when it has lost it.
    $('stage').addEventListener('focus', function () { document.body.classList.add('typing'); });
    $('stage').addEventListener('pointerdown', function () {
      quiet();
      if (page.running) fold(false);
    });
    $('stage').addEventListener('blur', function () { document.body.classList.remove('typing'); });
    fold(true); // the buttons to open files, until there are some
    $('again').addEventListener('click', run);

    window.addEventListener('beforeunload', function (e) {
      var undownloaded = Array.from(page.saved.values()).some(function (s) { return !s.downloaded; });
      if (!page.modified && !undownloaded) return;
      e.preventDefault();
      e.returnValue = '';
    });
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wire);
  else wire();
})();
