// SPDX-License-Identifier: MIT
// The host of the program under node: standard input and output as bytes,
// read and written as they come (fs on descriptors 0, 1 and 2), the exit
// status node's own. There is no keyboard and no screen here, and so no
// printer echo.
Module['host'] = (function () {
  var fs = require('fs');
  // A descriptor the parent left non-blocking answers EAGAIN: the read or
  // write is tried again after a short sleep of this thread.
  var pause = new Int32Array(new SharedArrayBuffer(4));
  function again(e) {
    if (e && e.code === 'EAGAIN') {
      Atomics.wait(pause, 0, 0, 5);
      return true;
    }
    return false;
  }
  return {
    inputIsConsole: false,
    outputIsConsole: false,
    takeKeys: function () {
      return [];
    },
    wait: function (timeout, wake) {
      setTimeout(wake, Math.max(timeout, 0));
    },
    now: function () {
      return performance.now();
    },
    readInput: function (size) {
      var buffer = Buffer.alloc(size);
      for (;;) {
        try {
          return buffer.subarray(0, fs.readSync(0, buffer, 0, size, null));
        } catch (e) {
          if (e && e.code === 'EOF') return buffer.subarray(0, 0);
          if (!again(e)) throw e;
        }
      }
    },
    // true when nobody reads the stream any more.
    write: function (stream, bytes) {
      var done = 0;
      while (done < bytes.length) {
        try {
          done += fs.writeSync(stream, bytes, done, bytes.length - done);
        } catch (e) {
          if (e && e.code === 'EPIPE') return true;
          if (!again(e)) throw e;
        }
      }
      return false;
    },
    setGlyphs: function () {},
    show: function () {},
    print: function () {},
    ended: function () {},
  };
})();
