#!/usr/bin/env bash
# Fetches a Debian source package and unpacks it (Debian's patches applied), leaving the machine's apt setup
# alone: a private sources list (deb-src lines for the Debian mirrors, suites and keys the machine already
# uses) and a private package index, both under CACHE.
#   scripts/fetch-debian-source.sh CACHE PACKAGE DEST
# DEST becomes the source tree; it is left as it is when it already holds the version apt offers. The
# downloaded files stay in CACHE/apt/src, so a second tree of the same version needs no network.
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 CACHE PACKAGE DEST" >&2
  exit 2
fi
cache=$1
package=$2
dest=$3
apt_dir=$cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/src"

# deb-src lines for every enabled "deb ... main" entry of the machine: deb822 stanzas (*.sources) and
# one-line entries (sources.list, *.list).
source_lines() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function emit(   n, m, i, j, s, u) {
        if (types ~ /(^| )deb( |$)/ && components ~ /(^| )main( |$)/ && enabled != "no") {
          n = split(suites, s, " "); m = split(uris, u, " ")
          for (j = 1; j <= m; j++) for (i = 1; i <= n; i++)
            printf "deb-src %s%s %s main\n", (key != "" ? "[signed-by=" key "] " : ""), u[j], s[i]
        }
        types = uris = suites = components = key = enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { emit(); next }
      {
        field = tolower($1); value = $0; sub(/^[^:]*:[ \t]*/, "", value)
        if (field == "types:") types = value
        else if (field == "uris:") uris = value
        else if (field == "suites:") suites = value
        else if (field == "components:") components = value
        else if (field == "signed-by:") key = value
        else if (field == "enabled:") enabled = tolower(value)
      }
      END { emit() }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" {
      options = ""; i = 2
      if ($i ~ /^\[/) { while ($i !~ /\]$/) options = options $(i++) " "; options = options $(i++) " " }
      for (k = i + 2; k <= NF; k++) if ($k == "main") { printf "deb-src %s%s %s main\n", options, $i, $(i + 1); break }
    }' "$f"
  done
}

apt_private() {
  local tool=$1
  shift
  "$tool" -q -o Dir::Etc::sourcelist="$apt_dir/sources.list" -o Dir::Etc::sourceparts=- \
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir" -o Debug::NoLocking=1 "$@"
}

# The private index, refreshed when the machine's sources changed or it is a day old.
lines=$(source_lines | sort -u)
if [ -z "$lines" ]; then
  echo "fetch-debian-source: no Debian 'deb ... main' entry in the machine's apt sources" >&2
  exit 1
fi
if [ "$lines" != "$(cat "$apt_dir/sources.list" 2>/dev/null)" ] ||
  [ -z "$(find "$apt_dir/updated" -mmin -1440 2>/dev/null)" ]; then
  printf '%s\n' "$lines" >"$apt_dir/sources.list"
  if apt_private apt-get update >"$apt_dir/update.log" 2>&1; then
    touch "$apt_dir/updated"
  elif [ -f "$apt_dir/updated" ]; then
    echo "fetch-debian-source: cannot refresh the source index (see $apt_dir/update.log); using the last one" >&2
  else
    cat "$apt_dir/update.log" >&2
    echo "fetch-debian-source: cannot read the source index" >&2
    exit 1
  fi
fi

# The newest version the suites offer, as `apt-get source` would pick it.
version=$(apt_private apt-cache showsrc "$package" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -V | tail -1)
if [ -z "$version" ]; then
  echo "fetch-debian-source: no source package '$package'" >&2
  exit 1
fi
if [ "$(cat "$dest/.debian-source" 2>/dev/null)" = "$package $version" ]; then
  exit 0
fi

download=$apt_dir/src/$package-${version//:/_}
if [ ! -f "$download/.complete" ]; then
  rm -rf "$download"
  mkdir -p "$download"
  if ! (cd "$download" && apt_private apt-get source --download-only "$package=$version" >fetch.log 2>&1); then
    cat "$download/fetch.log" >&2
    echo "fetch-debian-source: cannot fetch $package $version" >&2
    exit 1
  fi
  touch "$download/.complete"
fi

# dpkg-source leaves links to the tarballs beside the tree it makes, so it unpacks in a folder of its own.
rm -rf "$dest" "$dest.unpacking"
mkdir -p "$dest.unpacking"
dpkg-source --no-check -x "$download"/*.dsc "$dest.unpacking/tree" >/dev/null
mv "$dest.unpacking/tree" "$dest"
rm -rf "$dest.unpacking"
echo "$package $version" >"$dest/.debian-source"
