// The game's data folder (its settings store) lives on IndexedDB through Emscripten's IDBFS: it is
// mounted and loaded before main() runs, and copied back after every committed store write (the game
// calls Module.blockhopSaveData) and when the page is hidden or left. Copies never overlap: one asked
// for while another runs starts when it ends.
//
// A copy takes a file whose time differs from the one it stored, and times are milliseconds: a file
// changed in the millisecond the copy read it would look unchanged to the next copy, and that change
// would never be saved. So before each copy, the files whose time falls within the last copy get a
// later time than any copy stored: after that copy's end and after every such time given before.
Module['blockhopDataFolder'] = '/blockhop';
Module['preRun'] = [].concat(Module['preRun'] || []).concat(function () {
  var folder = Module['blockhopDataFolder'];
  var running = false;
  var wanted = false;
  var warned = false;
  var lastCopy = null;
  var lastMarked = 0;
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
      if (error && !warned) {
        warned = true;
        console.error('blockhop: progress could not be saved in this browser (' + error + ')');
      }
      if (wanted) {
        Save();
      }
    });
  }
  // Several commits in one frame make one copy, after the frame.
  var scheduled = false;
  Module['blockhopSaveData'] = function () {
    if (!scheduled) {
      scheduled = true;
      setTimeout(function () {
        scheduled = false;
        Save();
      }, 0);
    }
  };
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('blockhop-data');
  FS.syncfs(true, function (error) {
    if (error) {
      console.error('blockhop: saved progress could not be read in this browser (' + error +
                    '); playing with defaults');
    }
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') {
        Save();
      }
    });
    window.addEventListener('pagehide', Save);
    removeRunDependency('blockhop-data');
  });
});
