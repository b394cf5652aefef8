// What the game finds in the browser before it starts.
//
// The window is the page's canvas, through SDL's emscripten video driver.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  ENV['SDL_VIDEODRIVER'] = 'emscripten';
});

// The player's data folder: a folder of the page's file system kept in IndexedDB. It is
// read back before the game starts, and written out as soon as a file in it is closed after writing or
// replaced (every save ends in a rename), so closing the tab right after a save loses nothing.
Module['preRun'].push(function () {
  var folder = '/saves';
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  ENV['STEPSTONE_DATA_DIR'] = folder;

  // Nothing is written back before the saves have been read: that would replace them with nothing.
  var loaded = false, syncing = false, again = false;
  function sync() {
    if (!loaded || syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.error('stepstone: saving to IndexedDB failed: ' + error);
      if (again) { again = false; sync(); }
    });
  }
  function inFolder(path) { return typeof path === 'string' && path.indexOf(folder + '/') === 0; }

  var rename = FS.rename, close = FS.close;
  FS.rename = function (from, to) {
    rename(from, to);
    if (inFolder(to)) sync();
  };
  FS.close = function (stream) {
    var wrote = (stream.flags & 3) !== 0;  // opened for writing
    var path = stream.path;
    close(stream);
    if (wrote && inFolder(path)) sync();
  };
  addEventListener('pagehide', sync);

  addRunDependency('saves');
  FS.syncfs(true, function (error) {
    if (error) console.error('stepstone: reading the saves from IndexedDB failed: ' + error);
    if (Module['onSavesRead']) Module['onSavesRead'](FS.readdir(folder).filter(function (name) {
      return name !== '.' && name !== '..';
    }));
    loaded = true;
    if (again) { again = false; sync(); }
    removeRunDependency('saves');
  });
});
