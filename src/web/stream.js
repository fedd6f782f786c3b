// Runs inside the module: the resource files that are not in the first download (files.json,
// written by the build) streamed in behind the first screen, each into the resource folder as
// it arrives. The game asks for a file through Module.quintaroFileReady(path) (the shell's
// Host::file_ready): a file still on its way is fetched at once, ahead of the others, and the
// screen that needs it holds until it is in. A failed fetch (the network gone) is tried again,
// later and later, for as long as the page is open.
//
// Module.quintaroStream: { started, done, files, arrived, bytes, arrivedBytes, waiting } for the
// page and the tests. The page's Module.quintaroStreamDone() is called once every file is in,
// and Module.quintaroWaiting(waiting) whenever the game starts or stops waiting for one.
(function () {
  var kResources = '/resources/';
  var kBackground = 2;  // fetches at once behind the screen; one the game waits for is extra
  var stream = Module['quintaroStream'] = {
    started: false, done: false, files: 0, arrived: 0, bytes: 0, arrivedBytes: 0, waiting: 0,
  };
  var entries = {};   // resource path -> { name, size, state: 'queued' | 'fetching' | 'in', ... }
  var queue = [];     // names in the order they are fetched behind the screen
  var running = 0;    // background fetches under way
  var known = false;  // the list is in
  var listing = null;

  function list() {
    if (listing) return listing;
    listing = fetch('files.json', { credentials: 'same-origin' })
      .then(function (response) {
        if (!response.ok) throw new Error('files.json: ' + response.status);
        return response.json();
      })
      .then(function (json) {
        json.files.forEach(function (file) {
          entries[kResources + file[0]] = { name: file[0], size: file[1], state: 'queued',
                                            tries: 0, background: false, urgent: false };
          queue.push(file[0]);
          stream.bytes += file[1];
        });
        stream.files = json.files.length;
        known = true;
        // A file the game asked for before the list was in goes first.
        Object.keys(asked).forEach(function (path) { Module['quintaroFileReady'](path, 1); });
        if (stream.files === 0) finish();
      }, function (error) {
        listing = null;  // asked again later
        throw error;
      });
    return listing;
  }
  var asked = {};  // paths asked for before the list was in

  function finish() {
    stream.done = true;
    if (typeof Module['quintaroStreamDone'] === 'function') Module['quintaroStreamDone']();
  }

  function waiting(delta) {
    stream.waiting += delta;
    if (typeof Module['quintaroWaiting'] === 'function') Module['quintaroWaiting'](stream.waiting > 0);
  }

  function urge(entry) {
    if (entry.urgent) return;
    entry.urgent = true;
    waiting(1);
  }

  // Fetches the file and writes it into the resource folder, behind the screen or, `urgent`,
  // because the game waits for it.
  function fetchFile(entry, urgent) {
    entry.state = 'fetching';
    entry.background = !urgent;
    if (urgent) urge(entry); else running++;
    fetch('files/' + entry.name, { credentials: 'same-origin' })
      .then(function (response) {
        if (!response.ok) throw new Error(entry.name + ': ' + response.status);
        return response.arrayBuffer();
      })
      .then(function (buffer) {
        var path = kResources + entry.name;
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        // Written whole under another name, then renamed: the game never reads half a file.
        FS.writeFile(path + '.part', new Uint8Array(buffer));
        FS.rename(path + '.part', path);
        entry.state = 'in';
        stream.arrived++;
        stream.arrivedBytes += entry.size;
        settle(entry);
        if (stream.arrived === stream.files) finish();
      })
      .catch(function (error) {
        entry.state = 'queued';
        entry.tries++;
        settle(entry);
        var delay = Math.min(10000, 500 * Math.pow(2, entry.tries));
        console.warn('quintaro: ' + error + '; trying again in ' + delay + ' ms');
        setTimeout(function () {
          if (entry.state === 'queued') fetchFile(entry, entry.urgent);
        }, delay);
      });
  }

  function settle(entry) {
    if (entry.background) running--;
    if (entry.urgent && entry.state === 'in') {
      entry.urgent = false;
      waiting(-1);
    }
    next();
  }

  function next() {
    while (running < kBackground && queue.length > 0) {
      var entry = entries[kResources + queue.shift()];
      if (entry.state === 'queued') fetchFile(entry, false);
    }
  }

  // Starts the stream behind the first screen (the page calls it once the game has drawn).
  Module['quintaroStartStream'] = function () {
    if (stream.started) return;
    stream.started = true;
    list().then(next, function (error) {
      console.warn('quintaro: no list of files to stream: ' + error);
      stream.started = false;
      setTimeout(Module['quintaroStartStream'], 2000);
    });
  };

  // 1 when the file at `path` is there to read (or is none of the streamed ones: the game then
  // finds it missing), else 0; `needed` (the game waits for it): it is then fetched ahead of
  // the others.
  Module['quintaroFileReady'] = function (path, needed) {
    if (stream.done) return 1;
    if (!known) {
      // Before the list is in, a file not in the folder may be one of the streamed.
      if (FS.analyzePath(path).exists) return 1;
      if (needed) {
        asked[path] = true;
        Module['quintaroStartStream']();
      }
      return 0;
    }
    var entry = entries[path];
    if (!entry || entry.state === 'in') return 1;
    if (!needed) return 0;
    if (entry.state === 'queued') {
      var at = queue.indexOf(entry.name);
      if (at >= 0) queue.splice(at, 1);
      fetchFile(entry, true);
    } else {
      urge(entry);  // on its way behind the screen: now the game waits for it
    }
    return 0;
  };
})();
