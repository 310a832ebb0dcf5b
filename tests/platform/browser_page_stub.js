// The page the browser backend's contract runs on under node: a window that
// takes event listeners, one canvas whose WebGL 2 context accepts every call,
// the page's dialogs (answered at once and noted), animation frames on
// timers. Runs before the module (--pre-js).
(function() {
  // Node's EventTarget takes a boolean or an object where a page takes any
  // value for useCapture.
  var target = new EventTarget();
  var add = target.addEventListener.bind(target);
  var remove = target.removeEventListener.bind(target);
  target.addEventListener = function(type, f, capture) { add(type, f, !!capture); };
  target.removeEventListener = function(type, f, capture) { remove(type, f, !!capture); };
  globalThis.window = target;
  // Every GL call answers 1: objects are made, shaders compile and link.
  var gl = new Proxy({}, {
    get: function(t, name) {
      if (typeof name !== 'string') return undefined;
      if (/^[A-Z0-9_]+$/.test(name)) return 1;
      if (name === 'canvas') return canvas;
      return function() { return 1; };
    },
  });
  var canvas = {
    id: 'canvas', nodeName: 'CANVAS', width: 0, height: 0,
    style: {setProperty: function(name, value) { this[name] = value; }},
    getContext: function(kind) { return kind === 'webgl2' ? gl : null; },
    addEventListener: function() {}, removeEventListener: function() {},
    getBoundingClientRect: function() { return {left: 0, top: 0, width: this.width, height: this.height}; },
    focus: function() {},
  };
  globalThis.document = {
    title: '',
    querySelector: function(selector) { return selector === '#canvas' ? canvas : null; },
    getElementById: function(id) { return id === 'canvas' ? canvas : null; },
    addEventListener: function() {}, removeEventListener: function() {},
  };
  globalThis.contractDialogs = [];
  globalThis.alert = function(text) { contractDialogs.push('alert ' + text); };
  globalThis.confirm = function(text) { contractDialogs.push('confirm ' + text); return true; };
  globalThis.requestAnimationFrame = function(f) {
    return setTimeout(function() { f(performance.now()); }, 0);
  };
  // A key event as the page's window gets it.
  globalThis.contractKey = function(type, repeat) {
    var e = new Event(type);
    Object.assign(e, {key: 'Escape', code: 'Escape', keyCode: 27, which: 27, charCode: 0,
                      location: 0, repeat: !!repeat, altKey: false, ctrlKey: false,
                      shiftKey: false, metaKey: false});
    target.dispatchEvent(e);
  };
})();
