#!/usr/bin/env bash
# Checks of the release's package repositories with the real clients: apt,
# dnf, zypper and pacman. Each check serves a repository over HTTP on
# 127.0.0.1 from a server of its own, which it stops when it ends, and
# installs from it as a user does, with the key that the user would trust.
# The repositories are signed with a throwaway key made here; the next
# version's is made from the source tarball with its version changed.
# Usage: repositories.sh keys | this | next | unsigned | path CLIENT |
#        refused CLIENT CASE | armhf
# shellcheck source=tests/dist/common.sh
source "$(dirname "$0")/common.sh"
keys="$SCRATCH/repo-keys"
repos="$SCRATCH/repos"
repositories="$SOURCE_DIR/tools/repositories"
# The version that the next release's repository holds.
next_version="${version%.*}.$((${version##*.} + 1))"
# Where this check's client keeps its state, and the folder that its
# server serves: a link to the repository being served, "repo".
check_name="$*"
work="$SCRATCH/repo-client-${check_name// /-}"
served="$work/served"
address=""
client=""
server=""
# "no" where the check installs nothing, and so has nothing to remove.
installs=yes

# The two throwaway key pairs: "good", which signs the release's
# repositories and which the clients trust, and "other", which they do not.
check_keys() {
  need gpg
  local pair home
  rm -rf "$keys"
  mkdir -p "$keys"
  for pair in good other; do
    home=$(mktemp -d)
    GNUPGHOME=$home gpg --batch --quiet --passphrase '' \
      --quick-gen-key "$name $pair test key <$pair@example.org>" rsa3072 sign never
    GNUPGHOME=$home gpg --batch --armor --export-secret-keys > "$keys/$pair.key"
    GNUPGHOME=$home gpg --batch --armor --export > "$keys/$pair.asc"
    GNUPGHOME=$home gpg --batch --with-colons --list-keys | awk -F : '$1 == "fpr" { print $10; exit }' \
      > "$keys/$pair.fingerprint"
    GNUPGHOME=$home gpgconf --kill gpg-agent
    rm -rf "$home"
  done
  echo "keys made in $keys"
}

# Fails unless the fixture dist.repo.keys made the keys.
need_keys() {
  [ -f "$keys/good.key" ] || fail "no keys: the fixture dist.repo.keys did not run"
}

# The release's own packages in a repository signed with the good key.
check_this() {
  need_keys
  "$repositories" --key "$keys/good.key" "$DIST" "$repos/this" "http://127.0.0.1/repo"
}

# The next version's packages, built from the source tarball with the
# version changed where it is set, in a repository signed with the good
# key: the .deb for amd64, the RPM and the Arch package, untested.
check_next() {
  need_keys
  local tree="$SCRATCH/next" packages="$SCRATCH/next-packages" preset prefix="$name-$next_version"
  rm -rf "$tree" "$packages"
  mkdir -p "$tree" "$packages"
  tar -xzf "$DIST/$RELEASE_SOURCE_TARBALL" -C "$tree" --strip-components=1
  sed -i "s/^project($name VERSION $version /project($name VERSION $next_version /" "$tree/CMakeLists.txt"
  grep -q "VERSION $next_version " "$tree/CMakeLists.txt" || fail "the version is not set where it was in CMakeLists.txt"
  (
    cd "$tree"
    # A minute after this version's: a time in the future would keep
    # ninja rebuilding its manifest.
    SOURCE_DATE_EPOCH=$(($(stat -c %Y LICENSE) + 60))
    export SOURCE_DATE_EPOCH
    for preset in deb rpm; do
      nice cmake --workflow --preset "$preset" > "$SCRATCH/next-$preset.log" 2>&1 ||
        fail "the next version's $preset workflow failed" "$(tail -n 30 "$SCRATCH/next-$preset.log")"
    done
    cp build/deb/*.deb build/rpm/*.rpm "$packages/"
    cmake --preset release > /dev/null
    tar -czf "$SCRATCH/$prefix.tar.gz" --transform "s|^\\.|$prefix|" --exclude ./build .
    nice "$SOURCE_DIR/tools/arch_package" "$SCRATCH/$prefix.tar.gz" build/release/package/PKGBUILD \
      "$packages" --nocheck > "$SCRATCH/next-arch.log" 2>&1 ||
      fail "the next version's Arch package could not be made" "$(tail -n 30 "$SCRATCH/next-arch.log")"
  )
  "$repositories" --key "$keys/good.key" "$packages" "$repos/next" "http://127.0.0.1/repo"
  ls "$packages"
}

# The release's own repositories are made unsigned, as no key was given,
# and hold every Linux package of the release.
check_unsigned() {
  local repo="$DIST/repo" file
  for file in "apt/pool/main/t/$name/$RELEASE_DEB_AMD64" "apt/pool/main/t/$name/$RELEASE_DEB_ARM64" \
    "apt/pool/main/t/$name/$RELEASE_DEB_ARMHF" "apt/dists/stable/Release" "rpm/$RELEASE_RPM_X86_64" \
    "rpm/repodata/repomd.xml" "rpm/$name.repo" "arch/x86_64/$RELEASE_ARCH_PACKAGE" "arch/x86_64/$name.db"; do
    [ -f "$repo/$file" ] || fail "the release's repositories have no $file" "$(cd "$repo" && find . | sort)"
  done
  if [ -z "${TICTACTOE_GPG_KEY:-}" ] && [ -n "$(find "$repo" -name InRelease -o -name '*.asc' -o -name '*.sig')" ]; then
    fail "a release made with no key has signatures in its repositories"
  fi
  find "$repo" -type f | sort
}

# Runs the set-up step named $1, the command after it, quietly; fails,
# naming the step and showing what the command said, when it fails.
step() {
  local what=$1 out
  shift
  out=$("$@" 2>&1) || fail "$what failed: $*" "$out"
}

# Serves the folder $served on a port of its own, the address in $address,
# until the check ends.
serve() {
  local port=""
  mkdir -p "$served"
  python3 -m http.server --bind 127.0.0.1 --directory "$served" 0 > "$work/server.log" 2>&1 &
  server=$!
  trap stop EXIT
  for _ in $(seq 100); do
    port=$(grep -oE 'port [0-9]+' "$work/server.log" | cut -d ' ' -f 2 || true)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || fail "the HTTP server did not start" "$(cat "$work/server.log")"
  address="http://127.0.0.1:$port/repo"
}

# Stops the server and, where the check installs, leaves nothing of the
# client's installed on this machine, when the check ends; ends the daemons
# of every GnuPG home that the client made in the check's folder (dnf's
# for the keys that it imports, pacman's keyring).
stop() {
  local home
  kill "$server" 2> /dev/null || true
  if [ "$installs" = yes ]; then
    "${client}_cleanup"
  fi
  find "$work" \( -name pubring.kbx -o -name pubring.gpg -o -name trustdb.gpg \) -printf '%h\n' | sort -u |
    while read -r home; do
      gpgconf --homedir "$home" --kill all 2> /dev/null || true
    done
}

# Serves the repository folder $1 as "repo", in place of the last one.
serve_repo() {
  ln -sfn "$1" "$served/repo"
  echo "serving $1"
}

# Prints the file $1 of a repository with its address made this server's.
with_address() {
  sed "s|http://127.0.0.1/repo|$address|g" "$1"
}

# apt, on this machine (as root): the key in a keyring file of its own,
# named by the sources entry's Signed-By; lists, cache and sources of the
# check's own, so that no other source is read.
apt_client() {
  local architecture=${apt_architecture:-amd64}
  DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dir::Etc::SourceList="$work/apt/$name.sources" \
    -o Dir::Etc::SourceParts=/dev/null -o Dir::State::Lists="$work/apt/lists" \
    -o Dir::Cache::Archives="$work/apt/archives" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= \
    -o APT::Architecture="$architecture" -o APT::Architectures="$architecture" "$@"
}
apt_setup() {
  need_root "installing with apt-get"
  mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/apt/keyrings"
  cp "$keys/good.asc" "$work/apt/keyrings/$name.asc"
  with_address "$repos/this/apt/$name.sources" | sed "s|/etc/apt/keyrings/|$work/apt/keyrings/|" \
    > "$work/apt/$name.sources"
}
apt_install() { apt_client update && apt_client install "$name"; }
apt_upgrade() { apt_client update && apt_client upgrade; }
apt_remove() { apt_client remove "$name"; }
apt_version() {
  { dpkg-query -W -f '${db:Status-Status} ${Version}' "$name" 2> /dev/null || true; } |
    awk '$1 == "installed" { print $2 }'
}
apt_game() { echo "/usr/games/$name"; }
apt_cleanup() {
  if [ -n "$(apt_version)" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "$name" > /dev/null
  fi
}

# dnf, into a scratch root (--installroot), which holds a package of the
# check's own that provides the C and C++ libraries that the game needs;
# the release's .repo file, whose gpgkey the server gives.
rpm_root_setup() {
  need rpmbuild
  local recipe="$work/system-libraries.rpm-recipe"
  mkdir -p "$work/root/etc/yum.repos.d" "$work/rpmbuild"
  step "the scratch root's rpm database" rpm --root "$work/root" --initdb
  {
    printf 'Name: system-libraries\nVersion: 1\nRelease: 1\nLicense: MIT\nBuildArch: x86_64\n'
    printf 'Summary: The C and C++ libraries of the machine that the check runs on\n'
    rpm -qp --requires "$DIST/$RELEASE_RPM_X86_64" 2> /dev/null | grep -v '^rpmlib(' | sed 's/^/Provides: /'
    printf '%%description\nStands for the C and C++ libraries, which the game uses from this machine.\n%%files\n'
  } > "$recipe"
  step "the package of the C libraries" rpmbuild -bb --quiet --define "_topdir $work/rpmbuild" "$recipe"
  step "the package of the C libraries installed" \
    rpm --root "$work/root" -i "$work"/rpmbuild/RPMS/x86_64/system-libraries-*.rpm
  with_address "$repos/this/rpm/$name.repo" > "$work/root/etc/yum.repos.d/$name.repo"
}
dnf_client() {
  dnf -y -q --installroot="$work/root" --releasever=1 --setopt=reposdir="$work/root/etc/yum.repos.d" \
    --setopt=cachedir="$work/dnf-cache" --setopt=logdir="$work" --disableplugin='*' "$@"
}
dnf_setup() { need dnf; rpm_root_setup; }
dnf_install() { dnf_client install "$name"; }
dnf_upgrade() { dnf_client --refresh upgrade "$name"; }
dnf_remove() { dnf_client remove "$name"; }
rpm_version() {
  local installed
  if installed=$(rpm --root "$work/root" -q --qf '%{VERSION}' "$name" 2> /dev/null); then
    echo "$installed"
  fi
}
dnf_version() { rpm_version; }
dnf_game() { echo "$work/root/usr/bin/$name"; }
dnf_cleanup() { :; }

# zypper, into a scratch root (--root), as dnf's, the good key imported
# into its rpm database before the repository is added.
zypper_client() { zypper --non-interactive --root "$work/root" "$@"; }
zypper_setup() {
  need zypper
  rpm_root_setup
  step "the good key imported" rpm --root "$work/root" --import "$keys/good.asc"
  step "the repository added" zypper_client --quiet addrepo "$work/root/etc/yum.repos.d/$name.repo"
}
zypper_install() { zypper_client refresh && zypper_client install "$name"; }
zypper_upgrade() { zypper_client refresh && zypper_client update "$name"; }
zypper_remove() { zypper_client remove "$name"; }
zypper_version() { rpm_version; }
zypper_game() { echo "$work/root/usr/bin/$name"; }
zypper_cleanup() { :; }

# pacman, into a scratch root, with a pacman.conf of the check's own whose
# repository section is the one that users add, SigLevel = Required, and
# a keyring that holds the good key, signed locally. The root holds no
# Arch packages for the C and C++ libraries: pacman assumes them.
pacman_client() {
  pacman --config "$work/pacman.conf" --root "$work/root" --dbpath "$work/root/var/lib/pacman" \
    --cachedir "$work/pacman-cache" --logfile "$work/pacman.log" --gpgdir "$work/pacman-gpg" --noconfirm "$@"
}
# pacman's operation $1 that changes the root, the libraries assumed.
pacman_changes() {
  local operation=$1
  shift
  pacman_client "$operation" --assume-installed glibc --assume-installed gcc-libs "$@"
}
pacman_setup() {
  need pacman
  mkdir -p "$work/root/var/lib/pacman"
  {
    printf '[options]\nArchitecture = auto\nSigLevel = Required\n\n'
    # shellcheck disable=SC2016 # pacman puts in the architecture.
    printf '[%s]\nSigLevel = Required\nServer = %s/arch/$arch\n' "$name" "$address"
  } > "$work/pacman.conf"
  step "pacman's keyring made" pacman-key --gpgdir "$work/pacman-gpg" --init
  step "the good key added to pacman's keyring" pacman-key --gpgdir "$work/pacman-gpg" --add "$keys/good.asc"
  step "the good key signed in pacman's keyring" \
    pacman-key --gpgdir "$work/pacman-gpg" --lsign-key "$(cat "$keys/good.fingerprint")"
}
pacman_install() { pacman_changes -Sy "$name"; }
pacman_upgrade() { pacman_changes -Syu; }
pacman_remove() { pacman_changes -R "$name"; }
# The installed version, from the local database alone: with the
# repository's section, pacman would read its database too.
pacman_version() {
  { pacman --config /dev/null --root "$work/root" --dbpath "$work/root/var/lib/pacman" -Q "$name" 2> /dev/null ||
    true; } < /dev/null | awk '{ sub(/-[0-9]+$/, "", $2); print $2 }'
}
pacman_game() { echo "$work/root/usr/bin/$name"; }
pacman_cleanup() { :; }

# Runs the operation $1 of the check's client, its output in the check's
# log; returns its status.
run_client() {
  local status=0
  "${client}_$1" >> "$work/client.log" 2>&1 || status=$?
  return "$status"
}

# Makes a fresh state for the client $1 and starts the server.
start_client() {
  client=$1
  declare -F "${client}_setup" > /dev/null || { echo "no such client: $client" >&2; exit 2; }
  [ -d "$repos/this" ] || fail "no signed repository: the fixture dist.repo.this did not run"
  rm -rf "$work"
  mkdir -p "$work"
  serve
  "${client}_setup"
}

# Fails unless the fixture dist.repo.next made the next version's repository.
need_next() {
  [ -d "$repos/next" ] || fail "no repository of $next_version: the fixture dist.repo.next did not run"
}

# Fails unless the client's installed version is $1 (empty: none).
installed_is() {
  local installed
  installed=$(run_version)
  if [ "$installed" != "$1" ]; then
    fail "$client: installed is '${installed}', where '$1' was expected ($2)" "$(tail -n 40 "$work/client.log")"
  fi
}
run_version() { "${client}_version"; }

# One path of the client $1: this version installed and played; the next
# served at the same address and upgraded to, which plays and says its
# version; then removed.
check_path() {
  need_next
  start_client "$1"
  local game out
  serve_repo "$repos/this"
  run_client install || fail "$client could not install $name" "$(cat "$work/client.log")"
  installed_is "$version" "after the install"
  game=$("${client}_game")
  play_one_game "$game"
  serve_repo "$repos/next"
  run_client upgrade || fail "$client could not upgrade $name" "$(cat "$work/client.log")"
  installed_is "$next_version" "after the upgrade"
  out=$("$game" --version)
  [ "$out" = "$name $next_version" ] || fail "the upgraded game says '$out'"
  echo "upgraded: $out"
  play_one_game "$game"
  run_client remove || fail "$client could not remove $name" "$(cat "$work/client.log")"
  installed_is "" "after the removal"
  [ ! -e "$game" ] || fail "$game is left after the removal"
  echo "$client: installed $version, upgraded to $next_version, removed"
}

# Changes the byte in the middle of the file $1 to its complement.
change_a_byte() {
  local middle byte
  middle=$(($(stat -c %s "$1") / 2))
  byte=$(od -An -tu1 -j "$middle" -N 1 "$1")
  # shellcheck disable=SC2059 # the byte, written as an octal escape
  printf "\\$(printf %03o $((255 - byte)))" | dd of="$1" bs=1 seek="$middle" conv=notrunc status=none
}

# Makes the repository of the bad case $1 in $work/bad and prints its
# path. Every one serves the good public key, as the user's own host does.
bad_repository() {
  local bad="$work/bad" file
  case "$1" in
    changed-package)
      cp -r "$repos/this" "$bad"
      for file in "$bad"/apt/pool/main/t/"$name"/*.deb "$bad"/rpm/*.rpm "$bad"/arch/*/*.pkg.tar.zst; do
        change_a_byte "$file"
      done
      ;;
    other-key) "$repositories" --key "$keys/other.key" "$DIST" "$bad" "http://127.0.0.1/repo" > /dev/null ;;
    unsigned) "$repositories" "$DIST" "$bad" "http://127.0.0.1/repo" > /dev/null ;;
    package-other-key)
      # The packages signed by the other key, in metadata signed by the good one.
      "$repositories" --key "$keys/other.key" "$DIST" "$work/other" "http://127.0.0.1/repo" > /dev/null
      mkdir "$work/other-packages"
      cp "$work"/other/rpm/*.rpm "$work"/other/arch/*/*.pkg.tar.zst* "$DIST/$RELEASE_DEB_AMD64" "$work/other-packages/"
      "$repositories" --key "$keys/good.key" "$work/other-packages" "$bad" "http://127.0.0.1/repo" > /dev/null
      ;;
    *) echo "no such case: $1" >&2; exit 2 ;;
  esac
  cp "$keys/good.asc" "$bad/$name.asc"
  echo "$bad"
}

# The client $1 refuses the bad case $2 and installs nothing: a package
# changed after it was signed, metadata signed by another key or not
# signed, a package signed by another key; or, with "older", keeps the
# next version when served this one's repository after it.
check_refused() {
  if [ "$2" = older ]; then
    need_next
  fi
  start_client "$1"
  if [ "$2" = older ]; then
    serve_repo "$repos/next"
    run_client install || fail "$client could not install $name $next_version" "$(cat "$work/client.log")"
    # This version's repository, served as new: a client that asks whether
    # its files changed since it last read them hears that they have.
    cp -r "$repos/this" "$work/older"
    find "$work/older" -exec touch {} +
    serve_repo "$work/older"
    run_client upgrade || true
    installed_is "$next_version" "served the older $version, it must not go down to it"
    echo "$client: kept $next_version with $version served"
    return
  fi
  serve_repo "$(bad_repository "$2")"
  if run_client install; then
    fail "$client installed $name from a repository with the fault '$2'" "$(cat "$work/client.log")"
  fi
  installed_is "" "nothing installed from the repository with the fault '$2'"
  echo "$client refused the repository with the fault '$2'; its last words:"
  grep -v '^\s*$' "$work/client.log" | tail -n 3
}

# The armhf package, fetched by apt for armhf from the signed repository,
# unpacked into a root of its own and played there under qemu, on every
# processor from ARMv6 up.
check_armhf() {
  installs=no
  start_client apt
  apt_architecture=armhf
  serve_repo "$repos/this"
  local deb root="$work/armhf-root"
  (cd "$work/apt/archives" && apt_client update && apt_client download "$name:armhf") >> "$work/client.log" 2>&1 ||
    fail "apt could not fetch $name for armhf" "$(cat "$work/client.log")"
  deb=$(find "$work/apt/archives" -name "${name}_*_armhf.deb")
  cmp "$deb" "$DIST/$RELEASE_DEB_ARMHF" || fail "apt fetched another file than the release's armhf package"
  dpkg-deb -x "$deb" "$root"
  play_on_every_arm32 "$root/usr/games/$name"
}

run_check "$@"
