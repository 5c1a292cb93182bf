// Runs a test program of the web build under Node: node --no-experimental-fetch run-node.js
// PROGRAM.js [ARGUMENTS...]. The program's output goes to this process's, its exit code is this
// process's. (Qt's programs are emscripten modules that only start when called.)
"use strict";
const path = require("path");

const [program, ...args] = process.argv.slice(2);
const start = require(path.resolve(program));
start({
    arguments: args,
    print: (text) => process.stdout.write(text + "\n"),
    printErr: (text) => process.stderr.write(text + "\n"),
    quit: (code) => process.exit(code),
    onAbort: (what) => {
        process.stderr.write("aborted: " + what + "\n");
        process.exit(134);
    },
}).catch((error) => {
    process.stderr.write(String(error) + "\n");
    process.exit(1);
});
