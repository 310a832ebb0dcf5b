// Fixes the page's calendar clock before the program reads it, when the
// address asks: ?family=0, 1 or 2 at a second at which the program picks
// that family (0 boxes, 1 spheres, 2 two cones and a cylinder), ?time=SECONDS
// (Unix time) at that second. Date.now() and new Date() then answer exactly
// that second; the page's monotonic clock (performance.now) keeps running.
// The family seconds are filled in by scripts/web-build.sh.
(function() {
  var q = new URLSearchParams(location.search);
  var families = FAMILY_SECONDS;
  var fixed = null;
  if (q.has('family') && families.hasOwnProperty(q.get('family')))
    fixed = families[q.get('family')] * 1000;
  else if (q.has('time') && isFinite(Number(q.get('time'))))
    fixed = Number(q.get('time')) * 1000;
  if (fixed === null) return;
  var RealDate = Date;
  function FixedDate() {
    if (!(this instanceof FixedDate)) return new RealDate(fixed).toString();
    var args = Array.prototype.slice.call(arguments);
    return args.length ? new (Function.prototype.bind.apply(RealDate, [null].concat(args)))()
                       : new RealDate(fixed);
  }
  FixedDate.prototype = RealDate.prototype;
  FixedDate.now = function() { return fixed; };
  FixedDate.UTC = RealDate.UTC;
  FixedDate.parse = RealDate.parse;
  window.Date = FixedDate;
})();
