#!/usr/bin/env python3
"""Fails when the help pages and the help project disagree.

Every page in the help folder must be in the project's file list and in the
table of contents, under the name that is its title; every file those name
must exist; every link of a page must lead to a file of the folder; every page
must link to another and be reachable from the default topic.
"""
import html.parser
import pathlib
import re
import sys


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links, self.title, self.in_title = [], "", False
        self.sitemap = []  # (Name, Local) of the contents file's entries
        self.params = {}

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "a" and "href" in a:
            self.links.append(a["href"])
        elif tag == "link" and "href" in a:
            self.links.append(a["href"])
        elif tag == "title":
            self.in_title = True
        elif tag == "object":
            self.params = {}
        elif tag == "param":
            self.params[a.get("name", "")] = a.get("value", "")

    def handle_endtag(self, tag):
        if tag == "title":
            self.in_title = False
        elif tag == "object" and "Local" in self.params:
            self.sitemap.append((self.params.get("Name", ""), self.params["Local"]))

    def handle_data(self, data):
        if self.in_title:
            self.title += data


def parse(path):
    page = Page()
    page.feed(path.read_text(encoding="utf-8"))
    return page


def project(path):
    options, files, section = {}, [], None
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if re.fullmatch(r"\[.*\]", line):
            section = line
        elif line and section == "[OPTIONS]" and "=" in line:
            key, value = line.split("=", 1)
            options[key.strip()] = value.strip()
        elif line and section == "[FILES]":
            files.append(line)
    return options, files


def main(folder):
    folder = pathlib.Path(folder)
    faults = []
    options, files = project(folder / "Dorvex.hhp")
    contents = parse(folder / options["Contents file"]).sitemap
    pages = {p.name: parse(p) for p in sorted(folder.glob("*.html"))}
    listed = {local: name for name, local in contents}
    for name in files + [options["Contents file"], options["Default topic"]] + list(listed):
        if not (folder / name).is_file():
            faults.append(f"{name} is named by the project but missing")
    for name, page in pages.items():
        if name not in files:
            faults.append(f"{name} is not in the project's [FILES]")
        if name not in listed:
            faults.append(f"{name} is not in the table of contents")
        elif listed[name] != page.title.strip():
            faults.append(f"{name}: contents name {listed[name]!r}, title {page.title.strip()!r}")
        others = [l for l in page.links if l.endswith(".html") and l != name]
        if not others:
            faults.append(f"{name} links to no other page")
        for link in page.links:
            if "://" in link or link.startswith("#"):
                continue
            if not (folder / link.split("#")[0]).is_file():
                faults.append(f"{name}: link to {link}, which is missing")
    reached, todo = set(), [options["Default topic"]]
    while todo:
        name = todo.pop()
        if name in reached or name not in pages:
            continue
        reached.add(name)
        todo += [l.split("#")[0] for l in pages[name].links if l.endswith(".html")]
    for name in sorted(set(pages) - reached):
        faults.append(f"{name} cannot be reached from {options['Default topic']}")
    for fault in faults:
        print(fault)
    print(f"help: {len(pages)} pages, {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "help"))
