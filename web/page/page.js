// The page around the program: the module's settings, the close button and
// the status line, which shows the exit code when the program ends or the
// error when it fails. A page that defines Module before this script keeps
// its own hooks (onFrame, onExit) and gains these.
var Module = (function(m) {
  var status = function(text) { document.getElementById('status').textContent = text; };
  var ownExit = m.onExit;
  m.canvas = document.getElementById('canvas');
  m.print = m.print || function(text) { console.log(text); };
  m.printErr = m.printErr || function(text) { console.error(text); };
  m.onRuntimeInitialized = function() { status('Running'); };
  m.onExit = function(code) {
    status('The program ended with exit code ' + code + '.');
    document.body.dataset.exitCode = String(code);
    if (ownExit) ownExit(code);
  };
  var ownAbort = m.onAbort;
  m.onAbort = function(what) {
    status('Error: ' + what);
    document.body.dataset.error = String(what);
    if (ownAbort) ownAbort(what);
  };
  window.addEventListener('error', function(e) { m.onAbort(e.message); });
  document.getElementById('close').addEventListener('click', function() {
    if (m.calledRun) m._web_request_close();
  });
  return m;
})(typeof Module === 'object' ? Module : {});
