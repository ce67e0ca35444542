// Arguments from the command line, and text files read and written only
// within the folders the person allows: links and ".." are resolved first.
// args: --arg size=4 --arg "label=a b=c" --allow-folder .
// expect: inputs: all cases passed
// expect-no: failed

function check(ok, what) {
    if (!ok)
        throw "failed: " + what;
}
function throws(f, pattern, what) {
    try {
        f();
    } catch (e) {
        check(pattern.test(String(e)), what + ": " + e);
        return;
    }
    check(false, what + " throws");
}

check(Host.arg("size") === "4", "an argument as text: " + Host.arg("size"));
check(Host.arg("label") == "a b=c", "a value keeps spaces and '=': " + Host.arg("label"));
check(Host.arg("missing") === undefined && Host.arg("missing", 7) === 7, "a missing argument");
check(Object.keys(Host.getArgs()).sort().join() == "label,size", "every argument by name");
var n = parseInt(Host.arg("size"), 10);
check(n * n == 16, "numbers are the script's to read");

var folders = Host.getFolders();
check(folders.some(function (f) { return /tests\/scripts$/.test(f); }), "the script's folder is allowed: " + folders);
var scripts = folders.filter(function (f) { return /tests\/scripts$/.test(f); })[0];
check(/Runs `hxhost --script SCRIPT`/.test(Host.readText(scripts + "/runscript.cmake")), "a file beside the script is read");

check(Host.writeText("script_inputs.txt", "one\ntwo ü\n"), "a file in an allowed folder is written");
check(Host.readText("script_inputs.txt") == "one\ntwo ü\n", "and read back");
check(Host.writeText("script_inputs.txt", "three"), "and replaced");
check(Host.readText("./script_inputs.txt") == "three", "with the new text");

throws(function () { Host.readText("/etc/hostname"); }, /Error: Host.readText: "\/etc\/hostname" is outside the folders scripts may use/, "a file elsewhere");
throws(function () { Host.readText(scripts + "/../../../../../../../../etc/hostname"); }, /is outside the folders/, "climbing out with ..");
throws(function () { Host.readText("script_link_out/hostname"); }, /Error: Host.readText: "script_link_out\/hostname" is outside the folders/, "a link that leads out");
throws(function () { Host.writeText("script_link_out/hx_script_test", "x"); }, /Error: Host.writeText: .* is outside the folders/, "writing through a link that leads out");
throws(function () { Host.writeText("/tmp/hx_script_test", "x"); }, /is outside the folders/, "writing elsewhere");
throws(function () { Host.writeText("no_such_folder/x.txt", "x"); }, /ReferenceError: Host.writeText: "no_such_folder\/x.txt" is not there\./, "a folder not there");
throws(function () { Host.readText("script_no_such_file.txt"); }, /ReferenceError: Host.readText: "script_no_such_file.txt" is not there\./, "a file not there");
Host.print("inputs: all cases passed");
