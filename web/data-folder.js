// The game's data folder (its settings store) lives on IndexedDB through Emscripten's IDBFS: it is
// mounted and loaded before main() runs, and copied back after every committed store write (the game
// calls Module.blockhopSaveData) and when the page is hidden or left. Copies never overlap: one asked
// for while another runs starts when it ends. A browser without IndexedDB, or one that refuses it (some
// private modes), still plays, in memory, and the page says that progress will not be kept.
//
// A copy takes a file whose time differs from the one it stored, and times are milliseconds: a file
// changed in the millisecond the copy read it would look unchanged to the next copy, and that change
// would never be saved. So before each copy, the files whose time falls within the last copy get a
// later time than any copy stored: after that copy's end and after every such time given before.
Module['blockhopDataFolder'] = '/blockhop';
Module['blockhopStorage'] = 'indexeddb';
Module['preRun'] = [].concat(Module['preRun'] || []).concat(function () {
  var folder = Module['blockhopDataFolder'];
  var kNotKept = 'Progress will not be kept: this browser does not let the game save.';
  var running = false;
  var wanted = false;
  var kept = true;
  var lastCopy = null;
  var lastMarked = 0;
  function NotKept(reason) {
    if (!kept) {
      return;
    }
    kept = false;
    Module['blockhopStorage'] = 'none';
    console.info('blockhop: playing without saving (' + reason + ')');
    // Shown once the game is on screen (the page shows it then), or now if it already is.
    Module['blockhopNotice'] = kNotKept;
    if (Module['calledRun'] && Module['blockhopShowNotice']) {
      Module['blockhopShowNotice'](kNotKept);
    }
  }
  function MarkChangedDuring(copy) {
    var marked = Math.max(copy.ended + 1, lastMarked + 1);
    var folders = [folder];
    while (folders.length) {
      var parent = folders.pop();
      FS.readdir(parent).forEach(function (name) {
        if (name === '.' || name === '..') {
          return;
        }
        var path = parent + '/' + name;
        var stat = FS.stat(path);
        var time = stat.mtime.getTime();
        if (FS.isDir(stat.mode)) {
          folders.push(path);
        } else if (time >= copy.began && time <= copy.ended) {
          FS.utime(path, marked, marked);
          lastMarked = marked;
        }
      });
    }
  }
  function Save() {
    if (!kept) {
      return;
    }
    if (running) {
      wanted = true;
      return;
    }
    running = true;
    wanted = false;
    if (lastCopy !== null) {
      MarkChangedDuring(lastCopy);
    }
    var began = Date.now();
    FS.syncfs(false, function (error) {
      lastCopy = { began: began, ended: Date.now() };
      running = false;
      if (error) {
        NotKept(error);
      }
      if (wanted) {
        Save();
      }
    });
  }
  // Several commits in one frame make one copy, after the frame.
  var scheduled = false;
  Module['blockhopSaveData'] = function () {
    if (!scheduled && kept) {
      scheduled = true;
      setTimeout(function () {
        scheduled = false;
        Save();
      }, 0);
    }
  };
  FS.mkdir(folder);
  var database = null;
  try {
    database = typeof indexedDB !== 'undefined' ? indexedDB : null;
  } catch (error) {
    // Reading the property itself throws where storage is blocked.
  }
  if (!database) {
    NotKept('no IndexedDB');
    return;
  }
  FS.mount(IDBFS, {}, folder);
  addRunDependency('blockhop-data');
  FS.syncfs(true, function (error) {
    if (error) {
      // Nothing was loaded: the folder is never copied over what may be there.
      NotKept(error);
    } else {
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'hidden') {
          Save();
        }
      });
      window.addEventListener('pagehide', Save);
    }
    removeRunDependency('blockhop-data');
  });
});
