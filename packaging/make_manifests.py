#!/usr/bin/env python3
"""Makes the package managers' manifests of a release, in its folder, from
the release's own version, file names and sums: winget's three files (a
multi-file manifest: version, installer and default locale) for the MSI and
the zip, Scoop's for the zip, and a Homebrew formula that builds the source
tarball.

Usage: make_manifests.py RELEASE_FILES DIST
RELEASE_FILES is the build's release-files.sh, DIST the folder of the
release's files, where the manifests go.
"""
import hashlib
import json
import re
import sys
from pathlib import Path

import yaml

WINGET_SCHEMA = "1.28.0"
# What the formula's test types through a pipe, a two-player game that Ann
# wins on the top row, and the line that the game then ends with.
WIN_TYPED = "2\\nAnn\\nBob\\n1\\n4\\n2\\n5\\n3\\n"
WIN_LINE = "AnnWon The Game."


def release_files(path):
    """Returns the variables of release-files.sh, without their RELEASE_."""
    found = re.findall(r'^RELEASE_([A-Z0-9_]+)="(.*)"$', Path(path).read_text(), re.MULTILINE)
    return {key.lower(): value for key, value in found}


def sha256(path):
    """Returns the SHA-256 of the file's bytes, in lower-case hex."""
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


def quoted(text):
    """Returns text as a string in double quotes, for the formula (JSON's
    form of one is Ruby's too, for the text of a release's names)."""
    return json.dumps(text)


def as_yaml(manifest):
    """Returns the manifest, a dict, as YAML in its keys' order."""
    return yaml.safe_dump(manifest, sort_keys=False, allow_unicode=True, width=1000)


def winget_files(release, dist):
    """Returns winget's three files, by name."""
    ident, version = release["winget_id"], release["version"]
    head = {"PackageIdentifier": ident, "PackageVersion": version}
    tail = {"ManifestVersion": WINGET_SCHEMA}
    url = f"{release['download_url']}{version}/"
    msi, zip_file = release["windows_msi"], release["windows_zip"]
    folder = zip_file.removesuffix(".zip")
    installers = [
        {"Architecture": "x64", "InstallerType": "wix", "Scope": "machine",
         "InstallerUrl": url + msi, "InstallerSha256": sha256(dist / msi).upper(),
         "ProductCode": "{" + release["msi_product_code"] + "}", "UpgradeBehavior": "install",
         "AppsAndFeaturesEntries": [{"UpgradeCode": "{" + release["msi_upgrade_code"] + "}"}]},
        {"Architecture": "x64", "InstallerType": "zip", "NestedInstallerType": "portable",
         "NestedInstallerFiles": [{"RelativeFilePath": folder + "\\" + release["name"] + ".exe",
                                   "PortableCommandAlias": release["name"]}],
         "InstallerUrl": url + zip_file, "InstallerSha256": sha256(dist / zip_file).upper()},
    ]
    installer = {**head, "Installers": installers, "ManifestType": "installer", **tail}
    locale = {**head, "PackageLocale": "en-US", "Publisher": release["publisher"],
              "PackageName": release["name"], "PackageUrl": release["homepage"], "License": "MIT",
              "ShortDescription": release["description"], "Moniker": "tictactoe",
              "Tags": ["game", "noughts-and-crosses", "tic-tac-toe"],
              "ManifestType": "defaultLocale", **tail}
    version_file = {**head, "DefaultLocale": "en-US", "ManifestType": "version", **tail}
    names = release["winget_manifests"].split()
    return dict(zip(names, [as_yaml(manifest) for manifest in [version_file, installer, locale]]))


def scoop_file(release, dist):
    """Returns Scoop's manifest for the zip."""
    name, version, zip_file = release["name"], release["version"], release["windows_zip"]
    download = release["download_url"]
    pattern = zip_file.replace(version, "$version")
    manifest = {
        "version": version,
        "description": release["description"],
        "homepage": release["homepage"],
        "license": "MIT",
        "url": f"{download}{version}/{zip_file}",
        "hash": sha256(dist / zip_file),
        "extract_dir": zip_file.removesuffix(".zip"),
        "bin": f"{name}.exe",
        "checkver": {"url": download,
                     "regex": pattern.replace(".", "\\.").replace("$version", "([\\d.]+)")},
        "autoupdate": {
            "url": f"{download}$version/{pattern}",
            "extract_dir": pattern.removesuffix(".zip"),
            "hash": {"url": "$baseurl/SHA256SUMS", "regex": "$sha256\\s+$basename"},
        },
    }
    return json.dumps(manifest, indent=4) + "\n"


def homebrew_file(release, dist):
    """Returns the Homebrew formula, built from the source tarball with CMake
    and Ninja and without the game's tests."""
    name, version, tarball = release["name"], release["version"], release["source_tarball"]
    return f'''# A formula for a tap of the project's own: brew install tictactoe
class {name.capitalize()} < Formula
  desc {quoted(release["description"])}
  homepage {quoted(release["homepage"])}
  url {quoted(f"{release['download_url']}{version}/{tarball}")}
  sha256 {quoted(sha256(dist / tarball))}
  license "MIT"

  depends_on "cmake" => :build
  depends_on "ninja" => :build

  def install
    system "cmake", "-S", ".", "-B", "build", "-G", "Ninja", "-DBUILD_TESTING=OFF", *std_cmake_args
    system "cmake", "--build", "build"
    system "cmake", "--install", "build"
  end

  test do
    assert_equal "{name} #{{version}}\\n", shell_output("#{{bin}}/{name} --version")
    assert_match {quoted(WIN_LINE)}, pipe_output("#{{bin}}/{name}", "{WIN_TYPED}")
  end
end
'''


def main():
    release = release_files(sys.argv[1])
    dist = Path(sys.argv[2])
    files = {**winget_files(release, dist), release["scoop_manifest"]: scoop_file(release, dist),
             release["homebrew_formula"]: homebrew_file(release, dist)}
    for name, text in files.items():
        (dist / name).write_text(text)


if __name__ == "__main__":
    main()
