// The page around the program: the module's settings, the close button and
// the status line, which says what the program is doing, how it ended, and
// what went wrong when it cannot run: a page opened from a file, a module
// that cannot be fetched or compiled, a browser without WebGL 2, a lost
// rendering context. A page that defines Module before this script keeps
// its own hooks (onFrame, onExit, onAbort) and gains these.
var Module = (function(m) {
  var statusLine = document.getElementById('status');
  var status = function(text) { statusLine.textContent = text; };
  // A status that says why the program cannot run stays when it ends.
  var failure = null;
  var fail = function(text) {
    failure = text;
    status(text);
    document.body.dataset.error = text;
  };
  var serveHint = 'Serve this folder over HTTP and open it from there: scripts/run-web.sh does ' +
                  'so, or run python3 -m http.server in the folder and open http://127.0.0.1:8000/.';

  m.canvas = document.getElementById('canvas');
  m.print = m.print || function(text) { console.log(text); };
  m.printErr = m.printErr || function(text) { console.error(text); };
  m.onRuntimeInitialized = function() { if (!failure) status('Running'); };

  var ownExit = m.onExit;
  m.onExit = function(code) {
    var ended = 'The program ended with exit code ' + code + '.';
    status(failure ? failure + ' ' + ended : ended);
    document.body.dataset.exitCode = String(code);
    if (ownExit) ownExit(code);
  };
  var ownAbort = m.onAbort;
  m.onAbort = function(what) {
    if (!failure) fail('Error: ' + what);
    document.body.dataset.error = String(what);
    if (ownAbort) ownAbort(what);
  };
  window.addEventListener('error', function(e) { m.onAbort(e.message); });
  window.addEventListener('unhandledrejection', function(e) { m.onAbort(String(e.reason)); });

  // The OpenGL subset found no WebGL 2 on the canvas; the program shows its
  // own message box and ends.
  m.onNoWebGL2 = function() {
    fail('This browser gives the page no WebGL 2, which the program draws with: it is not ' +
         'supported or has been turned off (hardware acceleration, or WebGL in the settings). ' +
         'Try a current Chrome, Edge, Firefox or Safari with WebGL 2 on.');
  };
  m.canvas.addEventListener('webglcontextlost', function() {
    status('The rendering context was lost (the graphics driver was reset); the program runs ' +
           'on and draws again when the browser gives the context back.');
  });
  m.canvas.addEventListener('webglcontextrestored', function() { status('Running'); });

  // The module is fetched and compiled here rather than by the loader, so
  // that each way of failing has its own status line. locateFile names the
  // module's file, beside its script.
  var wasmUrl = null;
  m.locateFile = function(path, prefix) {
    if (/\.wasm$/.test(path)) wasmUrl = prefix + path;
    return prefix + path;
  };
  var loadFailure = function(text) {
    fail(text);
    throw new Error(text);
  };
  m.instantiateWasm = function(imports, receive) {
    var file = wasmUrl ? wasmUrl.replace(/^.*\//, '') : 'the module';
    if (location.protocol === 'file:')
      return fail('The page was opened from a file, and browsers do not let such a page load ' +
                  'its WebAssembly module (' + file + '). ' + serveHint), {};
    fetch(wasmUrl)
      .then(
        function(response) {
          if (!response.ok)
            loadFailure('The program\'s module ' + file + ' could not be loaded: the server ' +
                        'answered ' + response.status + ' ' + response.statusText + '. Serve ' +
                        'the whole folder that scripts/web-build.sh lays out (out/web/).');
          return response.arrayBuffer();
        },
        function(e) {
          loadFailure('The program\'s module ' + file + ' could not be fetched (' + e.message +
                      '). Is the server still running? ' + serveHint);
        })
      .then(function(bytes) {
        return WebAssembly.instantiate(bytes, imports).catch(function(e) {
          loadFailure('This browser could not compile or start the program\'s module ' + file +
                      ' (' + e + '). Rebuild it with scripts/web-build.sh, or try a current ' +
                      'browser.');
        });
      })
      .then(function(result) { receive(result.instance, result.module); })
      .catch(function(e) { if (!failure) fail('Error: ' + e); });
    return {};
  };
  if (typeof WebAssembly !== 'object')
    fail('This browser cannot run WebAssembly, which the program is built as. Try a current ' +
         'Chrome, Edge, Firefox or Safari.');

  document.getElementById('close').addEventListener('click', function() {
    if (m.calledRun) m._web_request_close();
  });
  return m;
})(typeof Module === 'object' ? Module : {});
