// The page around the program: it loads the program's script, starts the
// program (each run a new instance of its module), and keeps the controls
// and the status line in step with it. The status says in plain words what
// the program is doing, how it ended and, when it cannot run, what the
// visitor can do; the technical detail (exit code, file, the browser's
// error) goes under Details and to the console.
//
// A page that defines Module before this script (the test page) gives its
// own hooks (print, printErr, onFrame, onExit, onAbort) and the program's
// script (script); each run gets them. window.Module is the running
// instance.
(function(hooks) {
  var byId = function(id) { return document.getElementById(id); };
  var canvas = byId('canvas'), stage = byId('stage'), statusLine = byId('status');
  var detail = byId('detail'), detailText = byId('detail-text'), help = byId('help');
  var closeButton = byId('close'), againButton = byId('again'), ended = byId('ended');
  var endedText = byId('ended-text'), fullscreenButton = byId('fullscreen');
  var script = hooks.script || 'shapesdemo.js';
  var file = script.replace(/^.*\//, '');
  var tryBrowsers = 'Try a current Chrome, Edge, Firefox or Safari.';

  // running: between the module's start and its end. failure: a status
  // that says why the program cannot run, kept when it ends.
  var instance = null, running = false, failure = null, runs = 0;

  var show = function(text, technical) {
    statusLine.textContent = text;
    detailText.textContent = technical || '';
    detail.hidden = !technical;
  };
  // The controls as the state has them: the close button and the help line
  // only while the program runs, Run again once it has ended and can run
  // again.
  var controls = function(canRunAgain) {
    closeButton.disabled = !running;
    help.hidden = !running;
    ended.hidden = running || !canRunAgain;
    document.body.dataset.state = running ? 'running' : 'ended';
  };
  var fail = function(text, technical, canRunAgain) {
    failure = text;
    show(text, technical);
    if (technical) console.error('shapesdemo: ' + technical);
    document.body.dataset.error = technical || text;
    running = false;
    controls(canRunAgain);
  };

  var pageFolderHint = 'Whoever runs this site can serve the whole folder scripts/web-build.sh ' +
                       'lays out (scripts/run-web.sh does so).';
  var fromFile = location.protocol === 'file:';
  if (fromFile) {
    fail('This page cannot run when opened as a file: browsers do not let it load the ' +
         'program. Open it from a web server instead.',
         'A page opened from file:// cannot fetch its WebAssembly module. Serve the folder ' +
         'over HTTP: scripts/run-web.sh, or python3 -m http.server in the folder, then open ' +
         'http://127.0.0.1:8000/.', false);
  } else if (typeof WebAssembly !== 'object') {
    fail('This browser cannot run the program (it has no WebAssembly). ' + tryBrowsers,
         'typeof WebAssembly: ' + typeof WebAssembly, false);
  }

  // The module is fetched and compiled here rather than by the loader, so
  // that each way of failing has its own status line; streamed and
  // compiled as it arrives where the server says it is WebAssembly, from a
  // buffer otherwise. Later runs instantiate the module compiled first.
  var compiled = null;
  var instantiate = function(wasmUrl, imports, receive) {
    var wasmFile = wasmUrl.replace(/^.*\//, '');
    var started = function(result) {
      compiled = result.module;
      receive(result.instance, result.module);
    };
    var cannotCompile = function(e) {
      fail('This browser could not start the program. ' + tryBrowsers,
           wasmFile + ' does not compile or link here: ' + e, false);
    };
    var cannotFetch = function(e) {
      fail('The program could not be downloaded. Check the connection and press Run again.',
           wasmFile + ' could not be fetched: ' + e.message, true);
    };
    if (compiled) {
      WebAssembly.instantiate(compiled, imports)
        .then(function(i) { receive(i, compiled); }, cannotCompile);
      return;
    }
    fetch(wasmUrl).then(function(response) {
      if (!response.ok) {
        fail('This page is incomplete: part of the program is missing on the server. ' +
             pageFolderHint,
             wasmFile + ': the server answered ' + response.status + ' ' + response.statusText,
             true);
        return;
      }
      var type = (response.headers.get('Content-Type') || '').split(';')[0].trim();
      if (WebAssembly.instantiateStreaming && type === 'application/wasm') {
        return WebAssembly.instantiateStreaming(response, imports).then(started, function(e) {
          if (e instanceof WebAssembly.CompileError || e instanceof WebAssembly.LinkError)
            cannotCompile(e);
          else
            cannotFetch(e);
        });
      }
      return response.arrayBuffer().then(function(bytes) {
        return WebAssembly.instantiate(bytes, imports).then(started, cannotCompile);
      }, cannotFetch);
    }, cannotFetch).catch(function(e) {
      if (!failure) fail('The program stopped because of an error.', String(e), true);
    });
  };

  // One run: a new instance of the module, with the page's settings and
  // the hooks.
  var start = function() {
    if (typeof window.startModule !== 'function') {
      fail('This page is incomplete: the program is missing on the server. ' + pageFolderHint,
           file + ' did not define the program', false);
      return;
    }
    runs += 1;
    failure = null;
    endedText.textContent = 'The program has ended.';
    running = true;
    controls(false);
    show('Loading\u2026');
    var run = runs;
    var current = function() { return instance === m; };
    var m = {
      canvas: canvas,
      print: hooks.print || function(text) { console.log(text); },
      printErr: hooks.printErr || function(text) { console.error(text); },
      onFrame: hooks.onFrame,
      onRuntimeInitialized: function() { if (current() && !failure) show('Running'); },
      onExit: function(code) {
        if (!current()) return;
        running = false;
        var technical = 'The program ended with exit code ' + code + ' (run ' + run + ').';
        if (failure) {
          show(failure, (detailText.textContent ? detailText.textContent + ' ' : '') + technical);
        } else {
          show('The program has ended. Press Run again to start it again.', technical);
          console.info('shapesdemo: ' + technical);
        }
        document.body.dataset.exitCode = String(code);
        controls(true);
        // The canvas is gone with the window: the keyboard goes on at Run
        // again.
        if (document.activeElement === canvas || document.activeElement === document.body)
          againButton.focus({preventScroll: true});
        if (hooks.onExit) hooks.onExit(code);
      },
      onAbort: function(what) {
        if (!current()) return;
        if (!failure) fail('The program stopped because of an error.', String(what), true);
        endedText.textContent = 'The program stopped because of an error.';
        running = false;
        controls(true);
        document.body.dataset.error = String(what);
        if (hooks.onAbort) hooks.onAbort(what);
      },
      // The OpenGL subset found no WebGL 2 on the canvas; the program shows
      // its own message box and ends.
      onNoWebGL2: function() {
        failure = 'This browser does not let the page draw with WebGL 2, which the program ' +
                  'needs. Turn on hardware acceleration (graphics) in the browser\'s settings, ' +
                  'or ' + tryBrowsers.charAt(0).toLowerCase() + tryBrowsers.slice(1);
        show(failure, 'canvas.getContext(\'webgl2\') gave no context.');
      },
      instantiateWasm: function(imports, receive) {
        instantiate(script.replace(/\.js$/, '.wasm'), imports, receive);
        return {};
      },
    };
    instance = m;
    window.Module = m;
    // The promise the module returns fails with an abort, reported above.
    window.startModule(m).catch(function() {});
  };

  window.addEventListener('error', function(e) {
    if (instance && running) instance.onAbort(e.message);
  });

  closeButton.addEventListener('click', function() {
    if (running && instance && instance.calledRun) instance._web_request_close();
  });
  againButton.addEventListener('click', function() {
    if (running) return;
    start();
    canvas.focus({preventScroll: true});
  });

  canvas.addEventListener('webglcontextlost', function() {
    stage.classList.add('lost');
    if (running) show('The graphics context was lost; it comes back by itself.',
                      'webglcontextlost on the canvas');
  });
  canvas.addEventListener('webglcontextrestored', function() {
    stage.classList.remove('lost');
    if (running) show('Running');
  });

  // Full screen: the stage at the screen's size, the canvas letterboxed.
  // Escape there is the browser's, to leave full screen: the program sees
  // neither its press nor its release (it ends on the release), and the
  // page leaves full screen itself where the browser leaves it to the page.
  var fullscreenElement = function() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  };
  var canFullscreen = stage.requestFullscreen || stage.webkitRequestFullscreen;
  var toggleFullscreen = function() {
    if (fullscreenElement()) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else {
      var request = (stage.requestFullscreen || stage.webkitRequestFullscreen).call(stage);
      if (request && request.catch) request.catch(function(e) {
        console.info('shapesdemo: full screen refused: ' + e);
      });
      canvas.focus({preventScroll: true});
    }
  };
  if (canFullscreen) fullscreenButton.addEventListener('click', toggleFullscreen);
  else fullscreenButton.hidden = true;

  // The controls in Tab order, the canvas among them; Tab from the last
  // goes round to the first, Shift+Tab from the first to the last.
  var focusable = function() {
    return [fullscreenButton, closeButton, canvas, againButton, detail.querySelector('summary')]
      .filter(function(e) {
        return !e.disabled && e.getClientRects().length > 0 &&
               getComputedStyle(e).visibility !== 'hidden';
      });
  };
  // Registered before the program's own listeners, on the same target and
  // phase: these run first and can keep a key from the program.
  var escapePassed = false;
  window.addEventListener('keydown', function(e) {
    if (e.key === 'Escape') {
      if (fullscreenElement() || (e.repeat && !escapePassed)) {
        if (!e.repeat && fullscreenElement()) toggleFullscreen();
        escapePassed = false;
        e.stopImmediatePropagation();
        e.preventDefault();
        return;
      }
      escapePassed = true;
    } else if ((e.key === 'f' || e.key === 'F') && !e.ctrlKey && !e.altKey && !e.metaKey &&
               !e.repeat && canFullscreen) {
      toggleFullscreen();
    } else if (e.key === 'Tab') {
      var order = focusable(), at = order.indexOf(document.activeElement);
      var wrapTo = e.shiftKey ? (at <= 0 ? order[order.length - 1] : null)
                              : (at === order.length - 1 || at < 0 ? order[0] : null);
      if (wrapTo) {
        e.preventDefault();
        wrapTo.focus({preventScroll: true});
      }
    }
  }, true);
  window.addEventListener('keyup', function(e) {
    if (e.key !== 'Escape' || escapePassed) return;
    e.stopImmediatePropagation();
    e.preventDefault();
  }, true);
  window.addEventListener('keyup', function(e) { if (e.key === 'Escape') escapePassed = false; });

  if (failure) return;
  var tag = document.createElement('script');
  tag.src = script;
  tag.onload = start;
  tag.onerror = function() {
    fail('This page is incomplete: the program is missing on the server. ' + pageFolderHint,
         file + ' could not be loaded', false);
  };
  document.body.appendChild(tag);
})(typeof Module === 'object' ? Module : {});
