// Fixes the page's calendar clock at the second given as ?time=SECONDS
// (Unix time): Date.now() and new Date() answer exactly that second, as
// faketime -f does for the native program. The page's monotonic clock
// (performance.now) keeps running.
(function() {
  var time = new URLSearchParams(location.search).get('time');
  if (time === null) return;
  var fixed = Number(time) * 1000;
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
