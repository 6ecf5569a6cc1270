// The game's data folder (its settings store) lives on IndexedDB through Emscripten's IDBFS: it is
// mounted and loaded before main() runs, and copied back after every committed store write (the game
// calls Module.blockhopSaveData) and when the page is hidden or left. Copies never overlap: one asked
// for while another runs starts when it ends.
Module['blockhopDataFolder'] = '/blockhop';
Module['preRun'] = [].concat(Module['preRun'] || []).concat(function () {
  var folder = Module['blockhopDataFolder'];
  var running = false;
  var wanted = false;
  var warned = false;
  function Save() {
    if (running) {
      wanted = true;
      return;
    }
    running = true;
    wanted = false;
    FS.syncfs(false, function (error) {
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
