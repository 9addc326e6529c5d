#!/usr/bin/env python3
"""Checks of the Windows binaries, run by CTest in the cross build (tests/windows/CMakeLists.txt).

    wine_check.py binary <objdump> <binary> <export>...
        The binary exports exactly the given entry points and imports Windows system DLLs only.
    wine_check.py prefix
        Creates the private Wine prefix (once) and clears the plug-in's folders in it.
    wine_check.py identity <host.exe> <plugin> [--native <host> <plugin>]
    wine_check.py render <host.exe> <plugin> <script> <out dir> [--native <host> <plugin>]
    wine_check.py state <host.exe> <plugin> <out dir> [--native <host> <plugin>]
        A fresh state and the round trip of tests/plugin/checks/state_round_trip.txt; with
        --native, both blobs byte for byte the Linux build's.
    wine_check.py stress <host.exe> <plugin>
        What a strict host validator does (the test host's stress command), under Wine.
    wine_check.py data-folders <data_folders_probe.exe>
    wine_check.py gtest <suite.exe>
        Runs a GoogleTest suite under Wine in one process.
    wine_check.py screenshot <host.exe> <plugin> <out.png> <width> <height> <dark|bright>
        Under xvfb-run: the plug-in's editor in a window, written as a PNG.

The Wine checks run the Windows test host in the prefix named by TROMVELIX_WINEPREFIX, without a
display (the screenshots excepted). With --native, the same run of the native test host on the Linux build must give the
same result.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
from pathlib import Path

WINE_TIMEOUT = 120

# Windows' own DLLs that a plug-in may import; anything else (the MinGW runtime, a codec DLL)
# would be missing on a musician's machine.
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "d2d1.dll", "dwrite.dll",
    "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
    "oleaut32.dll", "opengl32.dll", "rpcrt4.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "uuid.dll", "version.dll", "winhttp.dll", "wininet.dll", "winmm.dll",
    "ws2_32.dll", "wsock32.dll", "bcrypt.dll", "dwmapi.dll", "uxtheme.dll",
}

# Facts of the plug-in's identity that hold in both formats.
IDENTITY_FACTS = [
    "name: Tromvelix",
    "vendor: GLORVANTIDE",
    # VST 2.4 hosting spells the version with four numbers.
    r"version: 1\.0\.2(\.0)?",
    "instrument: yes",
    "inputs: 0",
    "outputs: 2",
    "midi input: yes",
    "midi output: yes",
]

# Audio may differ between the two builds by rounding only (other compilers' and libraries'
# floating point); MIDI must be the same to the byte.
AUDIO_TOLERANCE = 1e-5


class CheckFailed(Exception):
    pass


def fail(message):
    raise CheckFailed(message)


# ---------------------------------------------------------------------------------------------
# Wine

def wine_environment():
    prefix = os.environ.get("TROMVELIX_WINEPREFIX")
    if not prefix:
        fail("TROMVELIX_WINEPREFIX is not set")
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    env.update({
        "WINEPREFIX": prefix,
        "WINEARCH": "win64",
        "WINEDEBUG": "-all",
        # No Mono or Gecko installer prompts while the prefix is made.
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
    })
    return env


def windows_path(path):
    """Wine's Z: drive is the Unix root."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def run(command, env=None, cwd=None):
    result = subprocess.run(command, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            timeout=WINE_TIMEOUT)
    out = result.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    err = result.stderr.decode("utf-8", "replace").replace("\r\n", "\n")
    return result.returncode, out, err


def run_host(host, arguments, native=False):
    """Runs the test host; Windows paths for Wine, Unix paths natively. Fails on a non-zero exit."""
    if native:
        command = [str(host)] + [str(a) for a in arguments]
        code, out, err = run(command)
    else:
        command = ["wine", windows_path(host)] + [windows_path(a) if isinstance(a, Path) else a for a in arguments]
        code, out, err = run(command, env=wine_environment())
    if code != 0:
        where = "natively" if native else "under Wine"
        fail(f"test host {where} exited with {code}: {' '.join(map(str, arguments))}\n{out}{err}")
    return out


def host_for_native(args):
    if "--native" not in args:
        return None
    at = args.index("--native")
    host, plugin = Path(args[at + 1]), Path(args[at + 2])
    for path in (host, plugin):
        if not path.exists():
            fail(f"native build has no {path}; build it first (scripts/test.sh does)")
    del args[at:at + 3]
    return host, plugin


# ---------------------------------------------------------------------------------------------
# The checks

def check_binary(objdump, binary, wanted_exports):
    code, out, err = run([objdump, "-p", binary])
    if code != 0:
        fail(f"objdump failed on {binary}: {err}")

    exports = set()
    in_names = False
    for line in out.splitlines():
        if line.startswith("[Ordinal/Name Pointer] Table"):
            in_names = True
            continue
        if in_names:
            match = re.match(r"\s+\[\s*\d+\]\s+(\S+)$", line)
            if not match:
                in_names = False
                continue
            exports.add(match.group(1))
    imports = {m.group(1) for m in re.finditer(r"DLL Name: (\S+)", out)}

    print(f"{Path(binary).name}: exports {', '.join(sorted(exports))}")
    print(f"{Path(binary).name}: imports {', '.join(sorted(imports, key=str.lower))}")
    if exports != set(wanted_exports):
        fail(f"exports {sorted(exports)}, wanted exactly {sorted(wanted_exports)}")
    foreign = sorted(dll for dll in imports if dll.lower() not in SYSTEM_DLLS)
    if foreign:
        fail(f"imports DLLs that are not part of Windows: {', '.join(foreign)}")
    if not imports:
        fail("no imports found: objdump's output was not understood")


def make_prefix():
    env = wine_environment()
    prefix = Path(env["WINEPREFIX"])
    if not (prefix / "system.reg").exists():
        code, out, err = run(["wineboot", "--init"], env=env)
        if code != 0 or not (prefix / "system.reg").exists():
            fail(f"wineboot failed ({code}):\n{out}{err}")
    # Each run starts without the plug-in's folders, so the data-folder check sees them made.
    for folder in data_folder_bases(prefix):
        remove_tree(folder / "Glorvantide")
    print(f"Wine prefix ready: {prefix}")


def remove_tree(path):
    if path.is_dir():
        shutil.rmtree(path)


def data_folder_bases(prefix):
    """The per-user and the all-users application data folders of the prefix's user."""
    users = prefix / "drive_c" / "users"
    # Wine names the profile after the Unix user; without USER, it is the one profile besides Public.
    user = os.environ.get("USER") or os.environ.get("LOGNAME")
    if user and (users / user).is_dir():
        profile = users / user
    else:
        profiles = [d for d in users.iterdir() if d.is_dir() and d.name != "Public"] if users.is_dir() else []
        if len(profiles) != 1:
            fail(f"cannot tell the user's profile among {profiles} in {users}")
        profile = profiles[0]
    return profile / "AppData" / "Roaming", prefix / "drive_c" / "ProgramData"


def parse_identity(text):
    return [line for line in text.splitlines() if line.strip()]


def check_identity(host, plugin, native):
    lines = parse_identity(run_host(host, ["identity", plugin]))
    print("\n".join(lines))
    missing = [fact for fact in IDENTITY_FACTS if not any(re.fullmatch(fact, line) for line in lines)]
    if missing:
        fail(f"identity lacks: {missing}")
    if native:
        native_lines = parse_identity(run_host(native[0], ["identity", native[1]], native=True))
        if native_lines != lines:
            diff = [f"  wine:   {a}\n  native: {b}" for a, b in zip(lines, native_lines) if a != b]
            if len(lines) != len(native_lines):
                diff.append(f"  {len(lines)} lines under Wine, {len(native_lines)} natively")
            fail("identity differs from the Linux build:\n" + "\n".join(diff))
        print("identity matches the Linux build")


def read_float_wav(path):
    """Channels and interleaved samples of a 32-bit float WAV file."""
    data = Path(path).read_bytes()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        fail(f"{path} is not a WAV file")
    pos, channels, bits, fmt, samples = 12, None, None, None, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            fmt, channels = struct.unpack_from("<HH", body, 0)
            bits = struct.unpack_from("<H", body, 14)[0]
            if fmt == 0xFFFE:  # extensible: the real format is the sub-format's first two bytes
                fmt = struct.unpack_from("<H", body, 24)[0]
        elif chunk == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt != 3 or bits != 32 or samples is None:
        fail(f"{path}: wanted 32-bit float samples, found format {fmt}, {bits} bits")
    count = len(samples) // 4
    return channels, struct.unpack(f"<{count}f", samples[:count * 4])


# The kit library the Linux plug-in reads (the install script puts the default kit there).
NATIVE_KITS = Path("/opt/Glorvantide/Tromvelix/Kits")


def provide_native_kits():
    """Gives the prefix the same kit library as the Linux build, so both renders play the same kit."""
    _, machine_base = data_folder_bases(Path(wine_environment()["WINEPREFIX"]))
    kits = machine_base / "Glorvantide" / "Tromvelix" / "Kits"
    remove_tree(kits)
    if NATIVE_KITS.is_dir():
        shutil.copytree(NATIVE_KITS, kits)


def render_once(host, plugin, script, out_dir, tag, native=False):
    wav, midi = out_dir / f"{tag}.wav", out_dir / f"{tag}.txt"
    for f in (wav, midi):
        if f.exists():
            f.unlink()
    if not native:
        provide_native_kits()
    # Rendered as a bounce: the plug-in then has its kit by the first block, however long the
    # loading takes, where a live render would have to guess at a time to give it.
    arguments = ["render", plugin, "--wav", wav, "--midi", midi, "--script", script,
                 "--rate", "44100", "--block-size", "512", "--blocks", "64", "--offline"]
    summary = run_host(host, arguments, native)
    if not wav.exists() or not midi.exists():
        fail(f"render gave no output files:\n{summary}")
    return summary, wav, midi


def check_render(host, plugin, script, out_dir, native):
    out_dir.mkdir(parents=True, exist_ok=True)
    fmt = "vst3" if plugin.suffix == ".vst3" else "vst2"
    summary, wav, midi = render_once(host, plugin, script, out_dir, f"wine-{fmt}")
    print(summary.strip())
    if "rendered frames: 32768" not in summary or "channels: 2" not in summary:
        fail("render summary is not 32768 frames of 2 channels")
    channels, samples = read_float_wav(wav)
    if channels != 2 or len(samples) != 2 * 32768:
        fail(f"WAV holds {channels} channels and {len(samples)} samples")
    if any(s != s or abs(s) == float("inf") for s in samples):
        fail("the render holds NaN or infinite samples")

    if native:
        _, native_wav, native_midi = render_once(native[0], native[1], script, out_dir, f"native-{fmt}", native=True)
        native_channels, native_samples = read_float_wav(native_wav)
        if native_channels != channels or len(native_samples) != len(samples):
            fail("native and Wine renders differ in shape")
        worst, at = 0.0, 0
        for i, (a, b) in enumerate(zip(samples, native_samples)):
            if abs(a - b) > worst:
                worst, at = abs(a - b), i
        if worst > AUDIO_TOLERANCE:
            fail(f"audio differs from the Linux build by {worst:g} at frame {at // channels}, "
                 f"channel {at % channels}")
        wine_events = midi.read_text().replace("\r\n", "\n")
        native_events = native_midi.read_text()
        if wine_events != native_events:
            fail(f"MIDI differs from the Linux build:\nwine:\n{wine_events}\nnative:\n{native_events}")
        print(f"matches the Linux build: largest audio difference {worst:g}, "
              f"{len(native_events.splitlines())} MIDI events identical")


# The settings of the saved-state round trip, shared with the Linux build's check.
ROUND_TRIP_SETTINGS = Path(__file__).resolve().parent.parent / "plugin" / "checks" / "state_round_trip.txt"

# Played, not set: a restored state keeps them where the instance has them.
PERFORMANCE_PARAMETERS = ("Fader", "Looper Enable", "Looper Bars")

PARAMETER_LINE = re.compile(r'parameter (\d+): id "[^"]*" name "([^"]*)" value (.*)')


def read_round_trip_settings():
    """{"save": [(name, value)...], "restore": [...]} from the shared settings file."""
    settings = {"save": [], "restore": []}
    for line in ROUND_TRIP_SETTINGS.read_text().splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        match = re.fullmatch(r"(save|restore) ([^=]+)=([0-9.]+)", line)
        if not match:
            fail(f"{ROUND_TRIP_SETTINGS.name}: cannot read '{line}'")
        settings[match.group(1)].append((match.group(2), match.group(3)))
    return settings


def set_arguments(settings):
    return [argument for name, value in settings for argument in ("--set", f"{name}={value}")]


def read_parameters(text, prefix=""):
    """Names in index order and each one's value and text, from the test host's "parameter" lines."""
    names, values = [], []
    for line in text.splitlines():
        if not line.startswith(prefix + "parameter "):
            continue
        match = PARAMETER_LINE.fullmatch(line[len(prefix):])
        if not match or int(match.group(1)) != len(names):
            fail(f"cannot read the parameter line '{line}'")
        names.append(match.group(2))
        values.append(match.group(3))
    return names, values


def state_kit(text):
    match = re.search(r"^state kit: .*$", text, re.MULTILINE)
    return match.group(0) if match else None


def round_trip_problems(save_out, restore_out, settings, expect_default_kit):
    """What is wrong with a round trip: every parameter restored, the performance controls kept."""
    saved_names, saved = read_parameters(save_out)
    before_names, before = read_parameters(restore_out, "before restore: ")
    after_names, after = read_parameters(restore_out)
    if len(saved_names) < 62 or before_names != saved_names or after_names != saved_names:
        return [f"the two instances list different parameters ({len(saved_names)} saved)"]

    problems = []
    if "state after restore: identical" not in restore_out:
        problems.append("the state captured after the restore differs from the one restored")
    # Each setting took hold where it was made, so the comparisons below prove something.
    for step, shown in (("save", saved), ("restore", before)):
        for name, value in settings[step]:
            if name not in saved_names:
                problems.append(f"no parameter '{name}'")
                continue
            index = saved_names.index(name)
            if float(shown[index].split()[0]) != float(value):
                problems.append(f"'{name}' shows {shown[index]} after being set to {value} ({step})")
            if step == "restore" and shown[index] == saved[index]:
                problems.append(f"'{name}' stands at the saved value before the restore: choose another")
    for index, name in enumerate(saved_names):
        if name in PERFORMANCE_PARAMETERS:
            if after[index] != before[index]:
                problems.append(f"'{name}' moved from {before[index]} to {after[index]} (saved: {saved[index]})")
            if before[index] == saved[index]:
                problems.append(f"'{name}' stands at the saved value before the restore: choose another")
        elif after[index] != saved[index]:
            problems.append(f"'{name}' restored as {after[index]}, saved as {saved[index]}")

    saved_kit, restored_kit = state_kit(save_out), state_kit(restore_out)
    if expect_default_kit and saved_kit != 'state kit: provider "Morrowcast" kit "Kit01"':
        problems.append(f"the saved state names '{saved_kit}', not the default kit")
    if saved_kit is None or restored_kit != saved_kit:
        problems.append(f"saved '{saved_kit}', restored '{restored_kit}'")
    return problems


def check_state(host, plugin, out_dir, native):
    out_dir.mkdir(parents=True, exist_ok=True)
    fmt = "vst3" if plugin.suffix == ".vst3" else "vst2"
    # The same kit library as the Linux build, so both states name the same kit.
    provide_native_kits()
    expect_default_kit = (NATIVE_KITS / "Morrowcast" / "Kit01.xml").is_file()

    saved = out_dir / f"wine-{fmt}.state"
    if saved.exists():
        saved.unlink()
    print(run_host(host, ["save-state", plugin, saved]).strip())
    if not saved.exists() or saved.stat().st_size == 0:
        fail("save-state wrote no state")
    restored = run_host(host, ["restore-state", plugin, saved])
    print(restored.strip())
    if "state after restore: identical" not in restored:
        fail("the state read back differs from the state saved")

    # A session reopened in another process: saved after the parameters were moved, restored by a
    # new instance whose performance controls (and a few others) stand elsewhere.
    settings = read_round_trip_settings()
    round_trip = out_dir / f"wine-{fmt}-round-trip.state"
    if round_trip.exists():
        round_trip.unlink()
    save_out = run_host(host, ["save-state", plugin, round_trip, *set_arguments(settings["save"]), "--print-parameters"])
    restore_out = run_host(host, ["restore-state", plugin, round_trip, *set_arguments(settings["restore"]),
                                  "--print-parameters"])
    problems = round_trip_problems(save_out, restore_out, settings, expect_default_kit)
    if problems:
        fail("round trip under Wine:\n  " + "\n  ".join(problems)
             + f"\n--- save ---\n{save_out}--- restore ---\n{restore_out}")
    print(f"round trip: every parameter restored, {', '.join(PERFORMANCE_PARAMETERS)} kept, {state_kit(restore_out)}")

    if native:
        # The state blob is the same text on both platforms, so a project moves between them.
        for wine_state, arguments in ((saved, []), (round_trip, set_arguments(settings["save"]))):
            native_state = out_dir / wine_state.name.replace("wine-", "native-", 1)
            run_host(native[0], ["save-state", native[1], native_state, *arguments], native=True)
            if native_state.read_bytes() != wine_state.read_bytes():
                fail(f"the state saved under Wine differs from the one the Linux build saves "
                     f"({wine_state.name}, {native_state.name})")
            crossed = run_host(native[0], ["restore-state", native[1], wine_state], native=True)
            if "state after restore: identical" not in crossed:
                fail(f"the Linux build does not read back the state saved under Wine ({wine_state.name})")
        print("states are byte for byte the Linux build's, and read back there")


def prefix_path(prefix, windows):
    """The Unix path of a C: path inside the prefix."""
    if not re.match(r"^[Cc]:\\", windows):
        fail(f"{windows} is not on drive C: of the prefix")
    return prefix / "drive_c" / Path(*windows[3:].split("\\"))


def run_probe(probe):
    code, out, err = run(["wine", windows_path(probe)], env=wine_environment())
    if code != 0:
        fail(f"the data-folder probe exited with {code}:\n{out}{err}")
    return [line.split("|") for line in out.splitlines() if "|" in line]


def check_data_folders(probe):
    """The data folders on the real shell folders: per-user and all-users application data."""
    prefix = Path(wine_environment()["WINEPREFIX"])
    user_base, machine_base = data_folder_bases(prefix)
    for base in (user_base, machine_base):
        remove_tree(base / "Glorvantide")

    user = user_base / "Glorvantide" / "Tromvelix"
    machine = machine_base / "Glorvantide" / "Tromvelix"
    expected = [
        ("getKitsFolder", machine / "Kits", "no"),
        ("getUserDataFolder", user, "yes"),
        ("getMachineDataFolder", machine, "yes"),
        ("getUserPresetsFolder", user / "User Presets", "yes"),
        ("getFactoryPresetsFolder", machine / "Factory Presets", "yes"),
        ("getKitsFolder", machine / "Kits", "no"),
    ]
    lines = run_probe(probe)
    calls = [line for line in lines if len(line) == 3]
    if len(calls) != len(expected):
        fail(f"the probe reported {len(calls)} calls, expected {len(expected)}: {lines}")
    for (function, windows, exists), (want_function, want_path, want_exists) in zip(calls, expected):
        path = prefix_path(prefix, windows)
        print(f"{function}: {windows} (exists: {exists})")
        if function != want_function or path != want_path:
            fail(f"{function} gave {path}, expected {want_function} to give {want_path}")
        if exists != want_exists or path.is_dir() != (want_exists == "yes"):
            fail(f"{function}: {path} {'was not' if want_exists == 'yes' else 'was'} created")
    if ["listKitsFolder", "0"] not in lines:
        fail(f"a missing kit library lists kits: {lines}")

    # Only the folders directly inside the library are kits.
    (machine / "Kits" / "Provider A" / "Nested").mkdir(parents=True)
    (machine / "Kits" / "Provider B").mkdir()
    (machine / "Kits" / "readme.txt").write_text("not a kit")
    listed = [line for line in run_probe(probe) if line[0] == "listKitsFolder"]
    if listed != [["listKitsFolder", "2"]]:
        fail(f"the kit library with two kit folders and a file lists {listed}")
    print("kit library with two folders and a file lists 2")


def check_screenshot(host, plugin, out, width, height, theme):
    """The editor in a window on the X server that xvfb-run gives this check."""
    env = wine_environment()
    display = os.environ.get("DISPLAY")
    if not display:
        fail("no DISPLAY: run the screenshot check under xvfb-run")
    env["DISPLAY"] = display
    out.parent.mkdir(parents=True, exist_ok=True)
    if out.exists():
        out.unlink()
    command = ["wine", windows_path(host), "screenshot", windows_path(plugin), "--out", windows_path(out),
               "--width", width, "--height", height, "--theme", theme, "--seconds", "2"]
    code, stdout, stderr = run(command, env=env)
    if code != 0 or not out.exists():
        fail(f"screenshot under Wine exited with {code}\n{stdout}{stderr}")


def run_gtest(suite):
    code, out, err = run(["wine", windows_path(suite), "--gtest_brief=1"], env=wine_environment())
    print(out, end="")
    print(err, end="", file=sys.stderr)
    return 0 if code == 0 else 1


def main(argv):
    args = list(argv[1:])
    if not args:
        print(__doc__)
        return 2
    command = args.pop(0)
    try:
        if command == "binary":
            check_binary(args[0], args[1], args[2:])
        elif command == "prefix":
            make_prefix()
        else:
            native = host_for_native(args)
            if command == "data-folders":
                check_data_folders(Path(args[0]))
                return 0
            if command == "gtest":
                return run_gtest(Path(args[0]))
            if command == "screenshot":
                check_screenshot(Path(args[0]), Path(args[1]), Path(args[2]), args[3], args[4], args[5])
                return 0
            host, plugin = Path(args[0]), Path(args[1])
            if command == "identity":
                check_identity(host, plugin, native)
            elif command == "render":
                check_render(host, plugin, Path(args[2]), Path(args[3]), native)
            elif command == "state":
                check_state(host, plugin, Path(args[2]), native)
            elif command == "stress":
                out = run_host(host, ["stress", plugin])
                print(out.strip())
                if "stress: passed" not in out:
                    fail("the stress run did not pass")
            else:
                print(__doc__)
                return 2
    except CheckFailed as problem:
        print(f"FAILED: {problem}", file=sys.stderr)
        return 1
    except subprocess.TimeoutExpired as timeout:
        print(f"FAILED: timed out after {timeout.timeout} s: {timeout.cmd}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
