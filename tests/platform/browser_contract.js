// The browser contract's calls into its stub page (browser_page_stub.js).
mergeInto(LibraryManager.library, {
  contract_escape: function(down, repeat) { contractKey(down ? 'keydown' : 'keyup', repeat); },
  // 1 when the page showed exactly that one dialog.
  contract_one_dialog: function(text) {
    return contractDialogs.length === 1 && contractDialogs[0] === UTF8ToString(text) ? 1 : 0;
  },
});
