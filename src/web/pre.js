// Runs inside the module before start-up: the canvas's preserved drawing buffer, the URL query
// as arguments, the data folder loaded from IndexedDB before main, its copies back (the whole
// folder in one transaction each), the storage notice, and the audio unlock that browsers
// require (an AudioContext may only start inside a user gesture).

// The game's canvas keeps its drawing buffer between frames, so that a frame redraws only what
// changed (the renderer asks, web::CanvasKeepsPixels) instead of the whole screen each time.
(function () {
  if (typeof HTMLCanvasElement === 'undefined') return;
  var getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    if (this === Module['canvas'] && /webgl/.test(type)) {
      attributes = Object.assign({}, attributes, { preserveDrawingBuffer: true });
    }
    return getContext.call(this, type, attributes);
  };
})();

// ?seed=5&dpi=320 becomes --seed 5 --dpi 320 (the desktop options, parsed by the same code).
Module['arguments'] = Module['arguments'] || (function () {
  var args = [];
  if (typeof location === 'undefined') return args;
  new URLSearchParams(location.search).forEach(function (value, key) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
})();

var quintaroDataDir = '/data';

// The data folder's database, opened as soon as the loader runs, beside the downloads: opened
// after them, by IDBFS, the start waited for it (80 ms at a 4x slower CPU, more on a phone's own
// storage). preRun hands it to IDBFS; when it did not open, IDBFS tries itself and says why.
var quintaroOpening = (function () {
  var opening = { db: null, done: false, then: null };
  var request;
  try {
    request = indexedDB.open(quintaroDataDir, 21);  // IDBFS's name (its mount point) and version
  } catch (error) {
    return null;  // no IndexedDB, or none allowed: preRun finds that out again and tells it
  }
  function settle(db) {
    opening.db = db;
    opening.done = true;
    if (opening.then) opening.then();
  }
  // Made as IDBFS makes it: its store and that store's index.
  request.onupgradeneeded = function () {
    var db = request.result;
    var store = db.objectStoreNames.contains('FILE_DATA') ? request.transaction.objectStore('FILE_DATA')
                                                          : db.createObjectStore('FILE_DATA');
    if (!store.indexNames.contains('timestamp')) {
      store.createIndex('timestamp', 'timestamp', { unique: false });
    }
  };
  request.onsuccess = function () { settle(request.result); };
  request.onerror = function (event) {
    event.preventDefault();
    settle(null);
  };
  return opening;
})();

// What the page knows about its storage: 'loading'; 'ready'; 'unavailable' (no IndexedDB, or
// what it holds could not be read: the game plays on in memory, told by the page's notice); or
// 'refused' (the last copy to IndexedDB failed, a full disk, and none has succeeded since: the
// game tells it, web::IdbFiles, and takes no stake). `pending` while a copy runs or waits;
// `saved` counts finished copies, `refused` refused ones. Copies are numbered: `requested` is the
// last change asked to be copied, `durable` the last one IndexedDB has (or that was refused),
// `held` the last one the frames wait for; `copyMs` is how long the last copy's transaction took.
// `loaded`: the folder came from IndexedDB, so a copy may replace what IndexedDB holds.
Module['quintaroStorage'] = {
  state: 'loading', pending: false, saved: 0, refused: 0, error: null, mounted: false,
  loaded: false, requested: 0, durable: 0, held: 0, copyMs: null,
};

function quintaroStorageFailed(error) {
  var storage = Module['quintaroStorage'];
  var first = storage.state !== 'unavailable';
  storage.state = 'unavailable';
  storage.error = String(error && error.message || error);
  console.warn('quintaro: browser storage unavailable: ' + storage.error);
  // Said once: the game plays on with the balance in memory.
  if (first && typeof Module['quintaroNotice'] === 'function') {
    Module['quintaroNotice']('Your balance cannot be saved in this browser (private mode, or its ' +
                             'storage cannot be read). You can play on; it lasts until this page ' +
                             'is closed.');
  }
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir(quintaroDataDir);
  // Without an indexedDB object Emscripten's IDBFS aborts the whole program; the folder then
  // stays in memory only.
  var idb = null;
  try {
    idb = typeof indexedDB !== 'undefined' ? indexedDB : null;
  } catch (error) {
    idb = null;  // some browsers throw on the mere access when storage is blocked
  }
  if (!idb) {
    quintaroStorageFailed('this browser offers no IndexedDB');
    return;
  }
  try {
    FS.mount(IDBFS, {}, quintaroDataDir);
    Module['quintaroStorage'].mounted = true;
  } catch (error) {
    quintaroStorageFailed(error);
    return;
  }
  addRunDependency('quintaro-storage');
  var done = false;
  function finish(error) {
    if (done) return;
    done = true;
    if (error) {
      // What IndexedDB holds could not be read: it is left as it is, never replaced by the new
      // player's folder that the game starts with instead.
      quintaroStorageFailed(error);
    } else {
      Module['quintaroStorage'].state = 'ready';
      Module['quintaroStorage'].loaded = true;
      try {
        quintaroCopied(quintaroReadFolder());
      } catch (ignored) {
        // not known then: the first copy writes the folder whole
      }
    }
    removeRunDependency('quintaro-storage');
  }
  function load() {
    try {
      FS.syncfs(true, finish);
    } catch (error) {
      finish(error);  // no indexedDB object at all
    }
  }
  function handOver() {
    var db = quintaroOpening && quintaroOpening.db;
    if (db && IDBFS.DB_VERSION === 21 && IDBFS.DB_STORE_NAME === 'FILE_DATA') {
      IDBFS.dbs[quintaroDataDir] = db;
    } else if (db) {
      db.close();  // another layout than this IDBFS's: it opens (and upgrades) its own
    }
    load();
  }
  if (quintaroOpening && !quintaroOpening.done) {
    quintaroOpening.then = handOver;
  } else {
    handOver();
  }
});

// The data folder as IDBFS stores it: path → {timestamp, mode, contents} (no contents for a
// folder); links and devices are skipped.
function quintaroReadFolder() {
  var entries = {};
  var folders = [quintaroDataDir];
  while (folders.length) {
    var folder = folders.pop();
    FS.readdir(folder).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = folder + '/' + name;
      var stat = FS.lstat(path);
      if (FS.isDir(stat.mode)) {
        folders.push(path);
        entries[path] = { timestamp: stat.mtime, mode: stat.mode };
      } else if (FS.isFile(stat.mode)) {
        entries[path] = { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) };
      }
    });
  }
  return entries;
}

var quintaroCopied;  // (entries): what IndexedDB holds now, after a load or a copy

// Copies the data folder to IndexedDB: one transaction per copy, each holding the whole folder
// as it was at one moment between two of the game's saves (the end of a task, or a frame asking
// whether it may show), so that IndexedDB always holds a state the game was in: a settlement's
// balance and its statistics, a purchase's credit and its record, land together or not at all.
// Only what changed since the last copy is written; one copy runs at a time, in order, and
// changes made meanwhile go in the next. Each copy is committed with strict durability (flushed
// to the device, so that a power cut after it keeps it too).
(function () {
  var storage = Module['quintaroStorage'];
  var stored = null;  // the folder as IndexedDB holds it; null: not known (rewritten whole)
  var due = false;    // a change waits to be copied
  var running = false;
  var retry = null;   // the timer of the next try of a refused copy
  // A refused copy is tried again this long after (ms) while no change asks for one, so that
  // space freed meanwhile lets the game's next DEAL find its save kept (the game cannot wait for
  // the copy its own save asks for).
  var kRetryMs = 2000;

  quintaroCopied = function (entries) { stored = entries; };

  function sameEntry(a, b) {
    if (!a || !b || a.mode !== b.mode || !a.contents !== !b.contents) return false;
    if (!a.contents) return true;
    if (a.contents.length !== b.contents.length) return false;
    for (var i = 0; i < a.contents.length; i++) {
      if (a.contents[i] !== b.contents[i]) return false;
    }
    return true;
  }

  function copy() {
    due = false;
    if (running) return;  // the running copy starts the next one when it ends
    var covered = storage.requested;
    var entries;
    try {
      entries = quintaroReadFolder();
    } catch (error) {
      finished(error, covered, null);
      return;
    }
    var puts = Object.keys(entries).filter(function (path) {
      return !stored || !sameEntry(stored[path], entries[path]);
    }).sort();  // a folder before what it holds
    var removals = stored ? Object.keys(stored).filter(function (path) {
      return !(path in entries);
    }).sort().reverse() : [];  // what a folder holds before the folder
    if (stored && puts.length === 0 && removals.length === 0) {
      finished(null, covered, entries);  // nothing new: the saves left the folder as it was
      return;
    }
    running = true;
    var started = performance.now();
    IDBFS.getDB(quintaroDataDir, function (error, db) {
      if (error) return finished(error, covered, null);
      var transaction = null;
      var ended = false;
      function end(error) {
        if (ended) return;
        ended = true;
        storage.copyMs = performance.now() - started;
        finished(error, covered, entries);
      }
      try {
        transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite', { durability: 'strict' });
        transaction.oncomplete = function () { end(null); };
        transaction.onabort = function () {
          end(transaction.error || new Error('the copy to IndexedDB was aborted'));
        };
        var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        if (!stored) store.clear();  // not known: replaced whole, in the same transaction
        puts.forEach(function (path) { store.put(entries[path], path); });
        removals.forEach(function (path) { store['delete'](path); });
        if (transaction.commit) transaction.commit();  // no more requests: do not wait for idle
      } catch (error) {
        try {
          if (transaction) transaction.abort();
        } catch (ignored) {
          // already ended
        }
        end(error);
      }
    });
  }

  function finished(error, covered, entries) {
    running = false;
    if (error) {
      stored = null;  // the next copy rewrites everything
      storage.refused++;
      storage.state = 'refused';
      storage.error = String(error && error.message || error);
      console.warn('quintaro: the copy to IndexedDB was refused: ' + storage.error);
      retryLater();
    } else {
      stored = entries;
      storage.saved++;
      storage.state = 'ready';  // again, after a refused copy
    }
    // A refused copy holds no frame up either: the game's notice tells the player.
    storage.durable = covered;
    if (storage.requested > covered) {
      copy();  // between two tasks: the folder is between two saves
    } else {
      storage.pending = false;
    }
  }

  function retryLater() {
    if (retry !== null) return;
    retry = setTimeout(function () {
      retry = null;
      // A copy running or due has everything: it tries again itself if it is refused.
      if (storage.state !== 'refused' || running || due) return;
      storage.pending = true;
      copy();
    }, kRetryMs);
  }

  // A change to the folder, to be copied at the end of this task; `hold`: the frames wait for
  // that copy.
  Module['quintaroPersist'] = function (hold) {
    if (!storage.loaded) return;  // nothing to copy to, or nothing that may be replaced
    storage.requested++;
    if (hold) storage.held = storage.requested;
    storage.pending = true;
    if (due) return;
    due = true;
    queueMicrotask(function () {
      if (due) copy();
    });
  };

  // Whether a held change is not yet in IndexedDB. A copy that is due starts now: the frame
  // asks between two of its saves.
  Module['quintaroSavePending'] = function () {
    if (due) copy();
    return storage.durable < storage.held;
  };
})();

// SDL opens its AudioContext at start-up, before any gesture, so it starts suspended. Touch
// start is not a gesture that may start audio in every browser; touch end, pointer up, click and
// key down are.
(function () {
  if (typeof document === 'undefined') return;
  var events = ['touchend', 'pointerup', 'click', 'keydown'];
  function done() {
    events.forEach(function (name) { document.removeEventListener(name, unlock, true); });
  }
  function unlock() {
    var sdl = Module['SDL2'];
    var context = sdl && sdl.audioContext;
    if (!context) return;  // no sound device opened (yet)
    if (context.state === 'running') {
      done();
    } else if (context.state === 'suspended') {
      context.resume().then(function () {
        if (context.state === 'running') done();
      }, function () {});  // refused: the next gesture tries again
    }
  }
  events.forEach(function (name) { document.addEventListener(name, unlock, true); });
})();
