#!/usr/bin/python3
"""Checks the release's winget or Scoop manifest: against its owners'
published JSON schema (draft-07), and its downloads and their sums against
the release: each URL is the download folder's for this version and names
a file of the release, and each sum is the one SHA256SUMS gives that file.
Prints what it checked; exits 1 naming the first fault found.

Usage: check_manifests.py winget|scoop DIST SCHEMAS RELEASE_FILES [MANIFEST_DIR]
MANIFEST_DIR, where the manifests are read from, is DIST unless given.
"""
import json
import re
import sys
from pathlib import Path

import jsonschema
import yaml


def release_files(path):
    """Returns the variables of release-files.sh, without their RELEASE_."""
    found = re.findall(r'^RELEASE_([A-Z0-9_]+)="(.*)"$', Path(path).read_text(), re.MULTILINE)
    return {key.lower(): value for key, value in found}


def sums(dist):
    """Returns the sums of SHA256SUMS, by file name."""
    lines = (dist / "SHA256SUMS").read_text().splitlines()
    return {name: digest for digest, name in (line.split("  ", 1) for line in lines)}


def valid(document, schema_file, what):
    """Fails naming what and the schema's first complaint unless document
    matches the schema."""
    schema = json.loads(Path(schema_file).read_text())
    errors = sorted(jsonschema.Draft7Validator(schema).iter_errors(document), key=str)
    if errors:
        where = "/".join(str(part) for part in errors[0].absolute_path)
        sys.exit(f"FAILED: {what} does not match {Path(schema_file).name}: {where}: "
                 f"{errors[0].message}")
    print(f"{what}: matches {Path(schema_file).name}")


def download(url, digest, release, known):
    """Fails unless url is the download folder's for this version and names
    a file of the release whose sum in SHA256SUMS is digest."""
    folder = f"{release['download_url']}{release['version']}/"
    name = url.removeprefix(folder)
    if not url.startswith(folder) or name not in known:
        sys.exit(f"FAILED: {url} is not a file of the release in {folder}")
    if digest.lower() != known[name]:
        sys.exit(f"FAILED: the sum given for {name}, {digest}, is not SHA256SUMS's, {known[name]}")
    print(f"{name}: its URL and its sum are the release's")


def check_winget(release, known, schemas, manifests):
    """Checks winget's three files."""
    kinds = ["version", "installer", "defaultLocale"]
    documents = {}
    for kind, name in zip(kinds, release["winget_manifests"].split()):
        documents[kind] = yaml.safe_load((manifests / name).read_text())
        valid(documents[kind], schemas / f"winget-manifest.{kind}.1.28.0.json", name)
        if documents[kind]["PackageVersion"] != release["version"]:
            sys.exit(f"FAILED: {name} is of version {documents[kind]['PackageVersion']}")
    for installer in documents["installer"]["Installers"]:
        download(installer["InstallerUrl"], installer["InstallerSha256"], release, known)


def check_scoop(release, known, schemas, manifests):
    """Checks Scoop's manifest."""
    document = json.loads((manifests / release["scoop_manifest"]).read_text())
    valid(document, schemas / "scoop-manifest.schema.json", release["scoop_manifest"])
    if document["version"] != release["version"]:
        sys.exit(f"FAILED: the Scoop manifest is of version {document['version']}")
    download(document["url"], document["hash"], release, known)


def main():
    kind, dist, schemas, files = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3]), sys.argv[4]
    manifests = Path(sys.argv[5]) if len(sys.argv) > 5 else dist
    {"winget": check_winget, "scoop": check_scoop}[kind](release_files(files), sums(dist), schemas,
                                                         manifests)


if __name__ == "__main__":
    main()
