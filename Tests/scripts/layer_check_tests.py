#!/usr/bin/env python3
"""Tests of scripts/layer-check over small planted trees: a clean tree passes; a forbidden include and a
cycle between engine folders each fail and are named; the object model and serialization may need each
other."""
import importlib.machinery
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "layer-check")


def load_checker():
    loader = importlib.machinery.SourceFileLoader("layer_check", SCRIPT)
    module_spec = importlib.util.spec_from_loader("layer_check", loader)
    module = importlib.util.module_from_spec(module_spec)
    loader.exec_module(module)
    return module


# A tree that keeps every rule: foundation below the engine, engine folders in one direction, the object
# model and serialization needing each other, script-facing code on Zentrix only, tools above everything.
CLEAN_TREE = {
    "Runtime/Utilities/Log.h": "",
    "Runtime/Modules/Hooks.h": '#include "Runtime/Utilities/Log.h"\n',
    "Platform/Zentrix/Object.h": '#include "Runtime/Utilities/Log.h"\n',
    "Runtime/BaseClasses/Object.h": '#include "Runtime/Serialize/Transfer.h"\n#include "Runtime/Modules/Hooks.h"\n',
    "Runtime/Serialize/Transfer.h": '#include "Runtime/BaseClasses/Object.h"\n',
    "Runtime/Graphics/Texture.h": '#include "Runtime/BaseClasses/Object.h"\n#include <vector>\n',
    "Runtime/Misc/Player.cpp": '#include "Runtime/Graphics/Texture.h"\n#include "Platform/Zentrix/Object.h"\n',
    "Runtime/Export/ScriptingObjectOfType.h": '#include "Runtime/BaseClasses/Object.h"\n',
    "Runtime/Mono/ScriptApi/Engine.h": '#include "Platform/Zentrix/Object.h"\n',
    "Runtime/Mono/ScriptApi/Engine.cpp": '#include "Runtime/Mono/ScriptApi/Engine.h"\n',
    "Tools/Player/main.cpp": '#include "Runtime/Misc/Player.cpp"\n#include "Runtime/Mono/ScriptApi/Engine.h"\n',
    "Tests/Runtime/Anything.cpp": '#include "Runtime/Mono/ScriptApi/Engine.h"\n',
}


class LayerCheckTest(unittest.TestCase):
    def setUp(self):
        self.checker = load_checker()
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def plant(self, files):
        for path, text in files.items():
            full = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as handle:
                handle.write(text)

    def problems_with(self, extra):
        self.plant(dict(CLEAN_TREE, **extra))
        return self.checker.check(self.root)

    def test_clean_tree_passes_and_the_command_exits_zero(self):
        self.plant(CLEAN_TREE)
        self.assertEqual([], self.checker.check(self.root))
        run = subprocess.run([sys.executable, SCRIPT, self.root], capture_output=True, text=True)
        self.assertEqual(0, run.returncode, run.stdout)

    def test_forbidden_includes_fail_and_name_the_line(self):
        cases = [
            ("Runtime/Utilities/Bad.h", '#include "Runtime/BaseClasses/Object.h"\n', "foundation code includes engine"),
            ("Runtime/Misc/Bad.cpp", '#include "Runtime/Mono/ScriptApi/Engine.h"\n', "engine code includes script"),
            ("Runtime/Mono/ScriptApi/Bad.cpp", '#include "Runtime/BaseClasses/Object.h"\n', "script code includes engine"),
            ("Runtime/Mono/ScriptApi/Bad2.cpp", '#include "Runtime/Utilities/Log.h"\n', "script code includes foundation"),
            # A script class beside its bindings may still not reach for the binding frame.
            ("Runtime/Export/ScriptApi/Bad3.cpp", '#include "Runtime/Export/ScriptingObjectOfType.h"\n',
             "script code includes engine"),
            ("Platform/Zentrix/Bad.h", '#include "Runtime/Graphics/Texture.h"\n', "platform code includes engine"),
            ("Runtime/Graphics/Bad.cpp", '#include "Tools/Player/main.cpp"\n', "engine code includes shell"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path):
                problems = self.problems_with({path: "\n" + text})
                self.assertEqual(1, len(problems), problems)
                self.assertIn(path + ":2:", problems[0])
                self.assertIn(expected, problems[0])
                os.remove(os.path.join(self.root, path))

    def test_a_cycle_between_engine_folders_fails_with_its_evidence(self):
        problems = self.problems_with({"Runtime/BaseClasses/Texture.cpp": '#include "Runtime/Graphics/Texture.h"\n'})
        self.assertEqual(1, len(problems), problems)
        self.assertIn("include cycle between engine folders", problems[0])
        self.assertIn("Runtime/BaseClasses, Runtime/Graphics, Runtime/Serialize", problems[0])
        self.assertIn("Runtime/BaseClasses/Texture.cpp:1 -> Runtime/Graphics/Texture.h", problems[0])
        run = subprocess.run([sys.executable, SCRIPT, self.root], capture_output=True, text=True)
        self.assertEqual(1, run.returncode)

    def test_a_longer_cycle_outside_the_object_model_fails(self):
        problems = self.problems_with({
            "Runtime/Graphics/Screen.cpp": '#include "Runtime/Misc/Settings.h"\n',
            "Runtime/Misc/Settings.h": "",
        })
        self.assertEqual(1, len(problems), problems)
        self.assertIn("Runtime/Graphics, Runtime/Misc", problems[0])

    def test_the_central_call_list_may_gather_a_module_list_but_nothing_else_of_it(self):
        module = {
            "Runtime/Foo/ScriptBindings/FooInternalCalls.inc": "",
            "Runtime/Foo/ScriptBindings/FooBindings.cpp": '#include "Runtime/Export/InternalCallRegistration.h"\n',
            "Runtime/Export/InternalCallRegistration.h": "",
            "Runtime/Foo/Foo.h": "",
        }
        gathered = dict(module, **{
            "Runtime/Export/InternalCallModules.inc": '#include "Runtime/Foo/ScriptBindings/FooInternalCalls.inc"\n'})
        self.assertEqual([], self.problems_with(gathered))
        problems = self.problems_with(dict(module, **{
            "Runtime/Export/Other.cpp": '#include "Runtime/Foo/Foo.h"\n',
            "Runtime/Foo/Foo.cpp": '#include "Runtime/Export/InternalCallRegistration.h"\n'}))
        self.assertEqual(1, len(problems), problems)
        self.assertIn("Runtime/Export, Runtime/Foo", problems[0])

    def test_bindings_sit_above_the_folders_they_join(self):
        # Export's own bindings reach a module that a bound module's engine code needs: no cycle, since
        # nothing below includes bindings.
        self.assertEqual([], self.problems_with({
            "Runtime/Export/ScriptBindings/AssetBindings.cpp": '#include "Runtime/Misc/Bundle.h"\n',
            "Runtime/Misc/Bundle.h": '#include "Runtime/Graphics/Texture.h"\n',
            "Runtime/Graphics/Texture.h": "",
            "Runtime/Graphics/ScriptBindings/TextureBindings.cpp": '#include "Runtime/Export/Frame.h"\n',
            "Runtime/Export/Frame.h": "",
        }))
        problems = self.problems_with({
            "Runtime/Graphics/Texture.cpp": '#include "Runtime/Graphics/ScriptBindings/TextureBindings.h"\n',
            "Runtime/Graphics/ScriptBindings/TextureBindings.h": '#include "Runtime/Graphics/Texture.h"\n',
            "Runtime/Graphics/Texture.h": "",
        })
        self.assertEqual(1, len(problems), problems)

    def test_a_tree_at_an_odd_path_with_entries_it_cannot_read_names_each_and_fails(self):
        # Run as an unprivileged user where the suite runs as root, since root reads a mode-000 entry anyway.
        as_user = []
        if os.geteuid() == 0:
            if not shutil.which("setpriv"):
                self.skipTest("no setpriv to drop root")
            as_user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        root = os.path.join(self.root, "a tree with spaces, ünïcode")
        os.chmod(self.root, 0o755)
        self.root = root
        self.plant(dict(CLEAN_TREE, **{"Runtime/Locked/Hidden.h": "", "Runtime/Graphics/Locked.h": ""}))
        run = subprocess.run(as_user + [sys.executable, SCRIPT, root], capture_output=True, text=True, timeout=20)
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        # A pipe under a source name would block the reader for ever.
        os.mkfifo(os.path.join(root, "Runtime/Graphics/Pipe.h"))
        os.chmod(os.path.join(root, "Runtime/Locked"), 0)
        os.chmod(os.path.join(root, "Runtime/Graphics/Locked.h"), 0)
        try:
            run = subprocess.run(as_user + [sys.executable, SCRIPT, root], capture_output=True, text=True,
                                 timeout=20)
        finally:
            os.chmod(os.path.join(root, "Runtime/Locked"), 0o755)
        self.assertEqual(1, run.returncode, run.stdout + run.stderr)
        self.assertNotIn("clean", run.stdout)
        self.assertNotIn("Traceback", run.stderr)
        for entry in ("Runtime/Locked: Permission denied", "Runtime/Graphics/Locked.h: Permission denied",
                      "Runtime/Graphics/Pipe.h: not a regular file"):
            self.assertIn("layer-check: cannot read " + entry, run.stderr)
        self.assertIn("3 file(s) or folder(s) not read", run.stdout)

    def test_includes_of_missing_files_and_system_headers_are_ignored(self):
        self.assertEqual([], self.problems_with({"Runtime/Graphics/Gl.cpp": '#include "GLES3/gl3.h"\n#include <EGL/egl.h>\n'}))


if __name__ == "__main__":
    unittest.main()
