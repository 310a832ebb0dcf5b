// Drives one program on the test page (the page itself with this script
// before its own) and reports to the test server by POST /report/NAME. The
// address says what to do:
//   module=NAME    the program (shapesdemo, or gl_cases, clear_only of tests/)
//   runs=N         N runs in a row: each closed at frame 5 (its first lit
//                  frame noted) and started again by the Run again button;
//                  reported as "runs" (see below)
//   capture=N      report frame N's pixels (RGBA, rows bottom-up) as "frame"
//   escape=N       at frame N press Escape, HOLD frames later release it;
//                  "pressed" reports the frames that ran while it was held
//   hold=HOLD      (default 10)
//   Escape pressed and released from outside (real input) is reported the
//   same way: "pressed" the frames that ran between the two.
//   close=N        at frame N press the page's close button
//   lose=N         at frame N the browser takes the WebGL context away;
//                  "lost-status" reports the status line two frames later
//   restore=N      at frame N the browser gives it back; "drawn" reports
//                  the first frame after that with anything drawn, and the
//                  milliseconds from giving it back to that frame's end
//   measure=A,B    report frames A to B's times as "times": for each, the
//                  milliseconds the program ran, and those until its drawing
//                  was finished
//   dialogs=1      the page's dialogs answer at once (OK, and No to a
//                  question) and are reported with the exit as "dialogs",
//                  one "KIND CAPTION-TEXT" each, separated by lines "--"
// Always reported: "exit" (the exit code), "stdout" (everything printed),
// "status" (the page's status line once the program has ended), "detail"
// (its technical detail),
// "error" (an abort or uncaught error, after the lines on standard error).
(function() {
  var q = new URLSearchParams(location.search);
  var number = function(name) { return q.has(name) ? Number(q.get(name)) : null; };
  var capture = number('capture'), escape = number('escape'), close = number('close');
  var lose = number('lose'), restore = number('restore'), loser = null, restoredAt = null;
  var hold = number('hold') || 10;
  var measure = q.has('measure') ? q.get('measure').split(',').map(Number) : null;
  var module = q.get('module') || 'shapesdemo';
  var runs = number('runs'), run = 1, runLog = [], instances = [], contexts = [];
  var printed = [], errors = [], times = [], dialogs = [], pressedAt = null, frames = 0, downAt = null;
  window.addEventListener('keydown', function(e) {
    if (e.isTrusted && e.key === 'Escape' && downAt === null) downAt = frames;
  });
  window.addEventListener('keyup', function(e) {
    if (e.isTrusted && e.key === 'Escape' && downAt !== null)
      report('pressed', String(frames - downAt));
  });

  var report = function(name, body) {
    return fetch('/report/' + name, {method: 'POST', body: body});
  };
  var key = function(type) {
    var e = new KeyboardEvent(type, {key: 'Escape', code: 'Escape', bubbles: true});
    document.getElementById('canvas').dispatchEvent(e);
  };
  var lit = function(gl) {
    var all = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
    gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA,
                  gl.UNSIGNED_BYTE, all);
    return all.some(function(v, i) { return i % 4 !== 3 && v !== 0; });
  };

  // The WebGL objects alive, by kind, and the contexts made: a run that
  // leaves any behind leaks.
  var live = {};
  var P = WebGL2RenderingContext.prototype;
  ['Buffer', 'Texture', 'Program', 'Shader', 'VertexArray'].forEach(function(kind) {
    var make = P['create' + kind], drop = P['delete' + kind];
    live[kind] = 0;
    P['create' + kind] = function() { live[kind] += 1; return make.apply(this, arguments); };
    P['delete' + kind] = function(o) { if (o) live[kind] -= 1; return drop.apply(this, arguments); };
  });
  var getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function() {
    var c = getContext.apply(this, arguments);
    if (c && contexts.indexOf(c) < 0) contexts.push(c);
    return c;
  };
  // The JS heap after full collections (Chromium with --js-flags=--expose-gc):
  // what one frees can hold what the next frees.
  var heap = function() {
    for (var i = 0; i < 4; ++i) gc();
    return performance.memory.usedJSHeapSize;
  };
  var runsReport = {};
  window.Module = {
    print: function(text) { printed.push(text); },
    printErr: function(text) {
      errors.push(text);
      console.error(text);
    },
    onFrame: function(frame, ranMs) {
      var gl = Module.glContext;
      frames = frame;
      window.framesShown = frame;
      if (measure && frame >= measure[0] && frame <= measure[1]) {
        // A one-pixel read waits for the frame's drawing to finish.
        var started = performance.now(), px = new Uint8Array(4);
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
        times.push([ranMs, ranMs + (performance.now() - started)]);
        if (frame === measure[1]) report('times', JSON.stringify(times));
      }
      if (frame === capture) {
        var w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
        var pixels = new Uint8Array(w * h * 4);
        gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        report('frame', pixels);
        report('frame-size', w + 'x' + h);
      }
      if (frame === escape) {
        key('keydown');
        pressedAt = frame;
      }
      if (pressedAt !== null && frame === pressedAt + hold) {
        report('pressed', String(frame - pressedAt));
        key('keyup');
      }
      if (frame === close) document.getElementById('close').click();
      if (runs !== null && frame === 5) {
        runLog.push(lit(gl));
        instances.push(new WeakRef(Module));
        document.getElementById('close').click();
      }
      if (frame === lose) {
        // A lost context gives no extensions: the one that restores it is
        // taken now.
        loser = gl.getExtension('WEBGL_lose_context');
        loser.loseContext();
      }
      if (lose !== null && frame === lose + 2)
        report('lost-status', document.getElementById('status').textContent + ' ' +
                              document.getElementById('stage').className);
      if (restoredAt !== null) {
        if (lit(gl)) {
          report('drawn', JSON.stringify({frame: frame, ms: performance.now() - restoredAt}));
          restoredAt = null;
        }
      }
      if (frame === restore) {
        restoredAt = performance.now();
        loser.restoreContext();
      }
    },
    onExit: function(code) {
      if (runs !== null && run < runs) {
        // The page's controls are set once this returns.
        if (run === 2) runsReport.heap = [heap()], runsReport.live = [JSON.stringify(live)];
        run += 1;
        setTimeout(function() { document.getElementById('again').click(); }, 0);
        return;
      }
      if (runs !== null) {
        runsReport.lit = runLog;
        runsReport.contexts = contexts.length;
        // A new task: the weak references made in earlier ones can be let go.
        setTimeout(function() {
          runsReport.heap.push(heap());
          runsReport.live.push(JSON.stringify(live));
          runsReport.instances = instances.filter(function(w) { return w.deref(); }).length;
          report('runs', JSON.stringify(runsReport));
        }, 0);
      }
      // The page's own status line has been set by now (page.js).
      Promise.all([report('stdout', printed.join('\n')), report('dialogs', dialogs.join('\n--\n')),
                   report('status', document.getElementById('status').textContent),
                   report('detail', document.getElementById('detail-text').textContent)])
        .then(function() { report('exit', String(code)); });
    },
    onAbort: function(what) { report('error', errors.concat([String(what)]).join('\n')); },
  };
  if (q.has('dialogs')) {
    window.alert = function(text) { dialogs.push('alert ' + text); };
    window.confirm = function(text) { dialogs.push('confirm ' + text); return false; };
  }
  window.addEventListener('error', function(e) { report('error', String(e.message)); });

  window.Module.script = module === 'shapesdemo' ? 'shapesdemo.js' : 'tests/' + module + '.js';
})();
