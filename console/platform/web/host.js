// SPDX-License-Identifier: MIT
// The host's side of host.h, as an Emscripten library: each call goes to the
// host object that the run was started with (Module.host), given by the page
// (page.html) or by node (node_host.js). Bytes and records cross through the
// module's memory; nothing is copied that the host does not keep.
mergeInto(LibraryManager.library, {
  $talvoranHostError: { text: '' },

  talvoran_host_input_is_console: function () {
    return Module['host'].inputIsConsole ? 1 : 0;
  },
  talvoran_host_output_is_console: function () {
    return Module['host'].outputIsConsole ? 1 : 0;
  },

  talvoran_host_take_keys: function (records, max) {
    var taken = Module['host'].takeKeys(max);
    var at = records >> 2;
    for (var i = 0; i < taken.length; i++) {
      var r = taken[i];
      HEAP32[at++] = r[0];
      HEAP32[at++] = r[1];
      HEAP32[at++] = r[2];
      HEAP32[at++] = r[3];
    }
    return taken.length;
  },

  talvoran_host_wait__deps: ['$Asyncify'],
  talvoran_host_wait: function (timeout) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['host'].wait(timeout, function () {
        wakeUp();
      });
    });
  },

  talvoran_host_now: function () {
    return Module['host'].now();
  },

  talvoran_host_read_input__deps: ['$talvoranHostError'],
  talvoran_host_read_input: function (buffer, size) {
    var bytes;
    try {
      bytes = Module['host'].readInput(size);
    } catch (e) {
      talvoranHostError.text = String(e && e.message ? e.message : e);
      return -1;
    }
    HEAPU8.set(bytes, buffer);
    return bytes.length;
  },

  talvoran_host_write__deps: ['$talvoranHostError'],
  talvoran_host_write: function (stream, bytes, size) {
    try {
      return Module['host'].write(stream, HEAPU8.subarray(bytes, bytes + size)) ? 1 : 0;
    } catch (e) {
      talvoranHostError.text = String(e && e.message ? e.message : e);
      return 2;
    }
  },

  talvoran_host_error_text__deps: ['$talvoranHostError'],
  talvoran_host_error_text: function (buffer, size) {
    stringToUTF8(talvoranHostError.text, buffer, size);
  },

  talvoran_host_set_glyphs: function (text, size) {
    Module['host'].setGlyphs(UTF8ToString(text, size).split('\n').slice(0, 256));
  },

  talvoran_host_show: function (cells, row, column, shape, bells) {
    Module['host'].show(HEAPU8.subarray(cells, cells + 4000), row, column, shape, bells >>> 0);
  },

  talvoran_host_print: function (bytes, size) {
    Module['host'].print(HEAPU8.slice(bytes, bytes + size));
  },

  talvoran_host_ended: function () {
    Module['host'].ended();
  },
});
