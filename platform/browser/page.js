// page.js: the browser layer's calls into the page. Module.onFrame(n) and
// Module.onExit(code), when the page defines them, hear of each presented
// frame and of the program's end. onFrame runs while the drawing buffer
// still holds frame n, as the program yields; it must not call into the
// module.
mergeInto(LibraryManager.library, {
  // Asyncify calls an import again when it resumes the program; the frame
  // is handed over on the first call only, where the sleep starts.
  // onFrame's second argument: the milliseconds the program has run since
  // it last resumed (since it started, for the first frame).
  web_present_and_wait: function(frame) {
    return Asyncify.handleSleep(function(wakeUp) {
      var now = performance.now();
      if (Module['onFrame']) Module['onFrame'](frame, now - (Module['resumedAt'] || 0));
      requestAnimationFrame(function() {
        Module['resumedAt'] = performance.now();
        wakeUp();
      });
    });
  },

  // The window's title: its caption's in the page (the page keeps its own).
  web_set_title: function(title) {
    var caption = document.getElementById('caption-title');
    if (caption) caption.textContent = UTF8ToString(title);
  },

  web_show_canvas: function(canvas, visible) {
    document.querySelector(UTF8ToString(canvas)).style.visibility = visible ? 'visible' : 'hidden';
  },

  // Focus alone: the page does not scroll to the canvas.
  web_focus_canvas: function(canvas) {
    document.querySelector(UTF8ToString(canvas)).focus({preventScroll: true});
  },

  web_show_cursor: function(canvas, visible) {
    document.querySelector(UTF8ToString(canvas)).style.cursor = visible ? '' : 'none';
  },

  // The caption heads the text; 1 for OK or Yes, 0 for No.
  web_message_box: function(text, caption, yesNo) {
    var shown = UTF8ToString(caption) + '\n\n' + UTF8ToString(text);
    if (yesNo) return confirm(shown) ? 1 : 0;
    alert(shown);
    return 1;
  },

  web_report_exit: function(code) {
    if (Module['onExit']) Module['onExit'](code);
  },
});
