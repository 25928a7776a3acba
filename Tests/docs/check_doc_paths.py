#!/usr/bin/env python3
"""Every path, file name, program and command the README and docs/ give exists: the links (and their
anchors), the tree paths and source file names in code, the programs of the build folder, the CTest
entries a `ctest -R` names, `velto-player`'s options, `velto-data`'s commands and the parts a benchmark
program is given. Only code (spans and blocks) and links are read, never prose; the option table of the
player's reference (docs/player.md) must list every option `velto-player --help` gives.

    check_doc_paths.py SOURCE_DIR BUILD_DIR     the check over a source tree (after its selftest)
    check_doc_paths.py --selftest               the check on a planted tree alone

A placeholder in a path (`<Name>`, `NAME`, `OUT`, `*`, `…`) matches any file name."""
import fnmatch
import glob
import os
import re
import subprocess
import sys
import tempfile

TOP_FOLDERS = ("Runtime", "Platform", "PlatformDependent", "External", "Tests", "Tools", "Classes", "Game",
               "WidgetKit", "ScriptApi", "bench", "cmake", "scripts", "docs", ".ci")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".inc", ".mm", ".l", ".y", ".py", ".cmake", ".supp")
# Words the docs use for what the reader fills in.
PLACEHOLDERS = {"NAME", "FILE", "DIR", "OUT", "PATH", "PRESET", "SECONDS", "N", "K", "SCRATCH", "REGEX", "CPUS",
                "PICTURE", "TICK", "COMMAND", "SEED", "LOG", "DATA", "BUNDLE", "PLAYER", "WORD", "ROOT"}
# What a run writes, not the tree: build outputs, homes, logs.
WRITTEN = ("build/", "/tmp/", "~/", "$")
# The page whose table lists velto-player's options.
OPTION_TABLE_PAGE = os.path.join("docs", "player.md")
LINK = re.compile(r"(?<!!)\[[^\]]*\]\(([^)\s]+)\)")
SPAN = re.compile(r"(?<!`)`([^`\n]+)`(?!`)")


def anchor_of(heading):
    """The anchor a heading gets, as the usual Markdown renderers make it."""
    text = heading.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def headings(path):
    found, seen = set(), {}
    fence = False
    for line in open(path, encoding="utf-8"):
        if line.startswith("```"):
            fence = not fence
        if fence or not line.startswith("#"):
            continue
        base = anchor_of(line.lstrip("#"))
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else "%s-%d" % (base, count))
    return found


def code_of(path):
    """(line number, code text) for every code span, fenced block line and indented block line."""
    fence = False
    previous_blank = True
    in_indented = False
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if line.startswith("```"):
            fence = not fence
            continue
        if fence:
            yield number, line
            continue
        if line.startswith("    ") and (previous_blank or in_indented) and not line.lstrip().startswith(("-", "|")):
            in_indented = True
            yield number, line.strip()
        else:
            in_indented = False
            for span in SPAN.findall(line):
                yield number, span
        previous_blank = not line.strip()


def links_of(path):
    fence = False
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        if line.startswith("```"):
            fence = not fence
        if not fence:
            for target in LINK.findall(line):
                yield number, target


def as_pattern(token):
    """A glob for a path that may hold placeholders."""
    parts = []
    for part in token.split("/"):
        stem, dot, suffix = part.partition(".")
        if "<" in part or "*" in part or "…" in part or "..." in part:
            part = re.sub(r"<[^>]*>|\*|…|\.\.\.", "*", part)
        elif stem in PLACEHOLDERS or re.fullmatch(r"[A-Z]+", stem) and stem in PLACEHOLDERS:
            part = "*" + dot + suffix
        parts.append(part)
    return "/".join(parts)


class Checker:
    def __init__(self, source, build):
        self.source = os.path.abspath(source)
        self.build = os.path.abspath(build) if build else None
        self.problems = []
        self.basenames = set()
        self.paths = []
        for folder, dirs, files in os.walk(self.source):
            rel = os.path.relpath(folder, self.source)
            dirs[:] = [d for d in dirs if not (rel == "." and d in ("build", ".git"))]
            self.basenames.update(files)
            for name in dirs + files:
                self.paths.append(os.path.normpath(os.path.join(rel, name)).replace(os.sep, "/"))
        # Files a guide has the reader make (docs/your-own-content.md's "guide: new PATH").
        self.made = set()
        for page in pages_of(self.source):
            for line in open(page, encoding="utf-8"):
                match = re.match(r"^<!-- guide: new (\S+) -->$", line.strip())
                if match:
                    self.made.add(match.group(1))
        self.targets = self.build_targets()
        self.entries = self.ctest_entries()
        self.helps = {}

    def build_targets(self):
        ninja = self.build and os.path.join(self.build, "build.ninja")
        if not ninja or not os.path.exists(ninja):
            return None
        targets = set()
        for line in open(ninja, encoding="utf-8", errors="replace"):
            match = re.match(r"build ([^:\s$]+)(?: [^:]*)?:", line)
            if match:
                targets.add(os.path.basename(match.group(1)))
        return targets

    def ctest_entries(self):
        if not self.build or not os.path.exists(os.path.join(self.build, "CTestTestfile.cmake")):
            return None
        out = subprocess.run(["ctest", "--test-dir", self.build, "-N"], capture_output=True, text=True).stdout
        return re.findall(r"^\s*Test\s+#\d+: (\S+)", out, re.M)

    def program_text(self, program, args):
        """What a program of the build prints for args (its help, its parts), or None without it."""
        key = (program,) + tuple(args)
        if key not in self.helps:
            path = self.build and os.path.join(self.build, program)
            if not path or not os.access(path, os.X_OK):
                self.helps[key] = None
            else:
                run = subprocess.run([path] + list(args), capture_output=True, text=True, timeout=60)
                self.helps[key] = run.stdout + run.stderr
        return self.helps[key]

    def problem(self, where, text):
        self.problems.append("%s: %s" % (where, text))

    def tree_path_exists(self, token, base):
        if token.rstrip("/") in self.made:
            return True
        pattern = as_pattern(token.rstrip("/"))
        for root in (self.source, base):
            full = os.path.join(root, pattern)
            if glob.glob(full) or glob.glob(full + ".*"):
                return True
        return False

    def tree_suffix_exists(self, token):
        """A path given from a folder the text names (`ScriptApi/ShaderClasses` of a module)."""
        pattern = as_pattern(token.rstrip("/"))
        return any(fnmatch.fnmatch(p, "*/" + pattern) or fnmatch.fnmatch(p, "*/" + pattern + ".*")
                   for p in self.paths)

    def check_link(self, where, page, target):
        if re.match(r"^[a-z]+:", target):
            return
        path, _, anchor = target.partition("#")
        full = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
        if not os.path.exists(full):
            self.problem(where, "the link's file %s is not there" % path)
            return
        if anchor and full.endswith(".md") and anchor not in headings(full):
            self.problem(where, "the link's anchor #%s is no heading of %s" % (anchor, os.path.relpath(full, self.source)))

    def check_code(self, where, page, code):
        words = code.split()
        for raw in words:
            raw = raw.strip("()[],;:'\"").rstrip(".")
            # A brace list names several files: Animator.{h,cpp}.
            braces = re.fullmatch(r"(.*)\{([^{}]*)\}(.*)", raw)
            tokens = [braces.group(1) + alternative + braces.group(3) for alternative in braces.group(2).split(",")] \
                if braces else [raw.strip("{}")]
            for token in tokens:
                token = re.sub(r":\d+$", "", token)
                # Foo is the examples' module; a bare suffix (".cpp") names a kind of file.
                if token and not re.match(r"\.\w+$", token) and "Foo" not in token:
                    self.check_token(where, page, token)
        self.check_command(where, words)

    def check_token(self, where, page, token):
        if token.startswith(WRITTEN) and not token.startswith("build/default/") and not token.startswith("./build/"):
            return
        program = re.fullmatch(r"(?:\./)?build/[a-z]+/([A-Za-z0-9_.-]+)", token)
        if program:
            name = program.group(1)
            if "." not in name and self.targets is not None and name not in self.targets:
                self.problem(where, "the build makes no program %s" % name)
            return
        if token.startswith(("build/", "./build/")):
            return
        if token in ("./test", "./play"):
            if not os.path.exists(os.path.join(self.source, token)):
                self.problem(where, "no %s in the tree" % token)
            return
        path = token[2:] if token.startswith("./") else token
        if "/" in path and "=" not in path and not path.startswith("/") and re.fullmatch(r"[\w./<>*…-]+", path):
            top = path.split("/")[0] in TOP_FOLDERS
            if top and self.tree_path_exists(path, os.path.dirname(page)):
                return
            # Paths from a module's folder count when the tree has them below some folder; other relative
            # paths only when they name a source file (a home's Documents/... is written by a run).
            if (top or path.endswith(SOURCE_SUFFIXES)) and not self.tree_suffix_exists(path):
                self.problem(where, "no %s in the tree" % path)
            return
        if "/" not in path and path.endswith(SOURCE_SUFFIXES) and re.fullmatch(r"[A-Za-z0-9_.-]+", path):
            if not any(fnmatch.fnmatch(name, as_pattern(path)) for name in self.basenames):
                self.problem(where, "no file named %s in the tree" % path)

    def check_command(self, where, words):
        """The commands a span or line runs: a program's options and subcommands, a CTest entry."""
        # A program is checked where the line runs it: its first word (python3 x.py PROGRAM only passes it).
        names = [os.path.basename(w) for w in words[:1]]
        if words[:1] == ["ctest"] or "ctest" in words[:3]:
            names = ["ctest"]
            words = words[words.index("ctest"):]
        for i, name in enumerate(names):
            rest = words[i + 1:]
            if name == "velto-player":
                text = self.program_text("velto-player", ["--help"])
                for word in rest:
                    option = word.split("=")[0].rstrip(",;)")
                    if text is not None and re.fullmatch(r"--[a-z][a-z-]+", option) and option not in text:
                        self.problem(where, "velto-player has no option %s" % option)
            elif name == "velto-data" and rest and re.fullmatch(r"[a-z][a-z0-9]+", rest[0]):
                text = self.program_text("velto-data", ["--help"])
                if text is not None and not re.search(r"^\s+%s\b" % re.escape(rest[0]), text, re.M):
                    self.problem(where, "velto-data has no command %s" % rest[0])
            elif re.fullmatch(r"bench_[a-z0-9_]+", name) and rest and re.fullmatch(r"[A-Z][A-Za-z0-9]+", rest[0]):
                text = self.program_text(name, ["--list_parts"])
                if text is not None and rest[0] not in text.split():
                    self.problem(where, "%s has no part %s" % (name, rest[0]))
            elif name == "ctest" and "-R" in rest and self.entries is not None:
                at = rest.index("-R")
                if at + 1 < len(rest):
                    regex = rest[at + 1].strip("'\"")
                    try:
                        if not any(re.search(regex, entry) for entry in self.entries):
                            self.problem(where, "no CTest entry matches -R %s" % regex)
                    except re.error:
                        pass
        for word in words:
            name = word.strip("`(),;")
            if re.fullmatch(r"[a-z0-9]+(_[a-z0-9]+)*_tests", name) and self.targets is not None \
                    and self.entries is not None and name not in self.targets and name not in self.entries:
                self.problem(where, "no test program or CTest entry %s" % name)

    def check_option_table(self, page):
        """The reference's table of velto-player's options holds every option its --help lists, and no other."""
        text = self.program_text("velto-player", ["--help"])
        lines = open(page, encoding="utf-8").read().split("\n")
        if text is None or "| option | meaning |" not in lines:
            return
        start = lines.index("| option | meaning |")
        table = set()
        for line in lines[start + 2:]:
            if not line.startswith("|"):
                break
            table.update(re.findall(r"^\| `(--[a-z-]+)", line))
        listed = set(re.findall(r"^  (--[a-z][a-z-]+)", text, re.M)) - {"--help"}
        rel = os.path.relpath(page, self.source)
        for option in sorted(listed - table):
            self.problem("%s:%d" % (rel, start + 1), "the option table leaves out velto-player's %s" % option)
        for option in sorted(table - listed):
            self.problem("%s:%d" % (rel, start + 1), "the option table gives %s, which velto-player lacks" % option)

    def run(self, pages):
        for page in pages:
            if os.path.relpath(page, self.source) == OPTION_TABLE_PAGE:
                self.check_option_table(page)
        for page in pages:
            rel = os.path.relpath(page, self.source)
            for number, target in links_of(page):
                self.check_link("%s:%d" % (rel, number), page, target)
            for number, code in code_of(page):
                self.check_code("%s:%d" % (rel, number), page, code)
        return self.problems


def pages_of(source):
    return [os.path.join(source, "README.md")] + sorted(glob.glob(os.path.join(source, "docs", "*.md")))


def selftest():
    """The check on a planted tree: what is there passes, each kind of missing thing is named."""
    with tempfile.TemporaryDirectory() as root:
        for path in ("Runtime/Alpha/Alpha.h", "Runtime/Bar/Bar.cpp", "Runtime/Bar/Bar.h", "docs/other.md", "scripts/tool"):
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            open(os.path.join(root, path), "w").write("# Other page\n## A part (`x`)\n" if path.endswith(".md") else "")
        good = ("Prose with `Runtime/Alpha/Alpha.h`, `Runtime/<Module>/Alpha.h`, `Alpha.h`, `Runtime/Alpha`, `scripts/tool`,\n"
                "`Runtime/Bar/Bar.{h,cpp}` wanted both: `Bar.cpp`; `Bar/Bar.cpp` from its folder, `Documents/out.json`,\n"
                "`build/default/out.png`, [a link](docs/other.md#a-part-x), `Runtime/Alpha/NAME.h`, a sentence `like this`\n"
                "and a path in prose, Runtime/Missing/Prose.h, left alone.\n\n    scripts/tool --flag Runtime/Bar\n")
        bad = ("`Runtime/Alpha/Gone.h` `Gone.cpp` [x](docs/none.md) [y](docs/other.md#no-such-part)\n"
               "`Runtime/Alpha/Alpha.{h,cpp}`\n\n"
               "```\nRuntime/Nowhere/File.h\n```\n")
        open(os.path.join(root, "README.md"), "w").write(good)
        problems = Checker(root, None).run([os.path.join(root, "README.md")])
        assert problems == [], problems
        open(os.path.join(root, "README.md"), "w").write(bad)
        problems = Checker(root, None).run([os.path.join(root, "README.md")])
        expected = ["no Runtime/Alpha/Gone.h", "no file named Gone.cpp", "file docs/none.md", "#no-such-part",
                    "no Runtime/Alpha/Alpha.cpp",
                    "no Runtime/Nowhere/File.h"]
        for text in expected:
            assert any(text in p for p in problems), (text, problems)
        assert len(problems) == len(expected), problems
    print("check_doc_paths: selftest passed")


def main(args):
    if args == ["--selftest"]:
        selftest()
        return 0
    if len(args) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source, build = args
    selftest()
    problems = Checker(source, build).run(pages_of(source))
    for problem in problems:
        print(problem)
    if problems:
        print("check_doc_paths: %d thing(s) the docs give are not there" % len(problems))
        return 1
    print("check_doc_paths: every path, file, program and command the docs give is there")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
