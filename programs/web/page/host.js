// The JavaScript host: what the game asks of its host activity and the system (platform/web/page_host.h),
// answered as a browser can.

// Links out of the game come after the grown-up gate: a web page opens in a new tab, a mail draft in the
// mail app. Both need the player's recent tap, which the game's tap just gave.
function openLink(link) {
  let url;
  try {
    url = new URL(link);
  } catch {
    console.warn("vexlora: not a link:", link.slice(0, 80));
    return false;
  }
  if (url.protocol === "mailto:") {
    const a = document.createElement("a");
    a.href = url.href;
    a.click();
    return true;
  }
  if (url.protocol !== "https:" && url.protocol !== "http:") {
    console.warn("vexlora: only web and mail links open:", link.slice(0, 80));
    return false;
  }
  // A blocked pop-up gives no window: the game hears that the link did not open.
  const opened = window.open(url.href, "_blank");
  if (!opened) return false;
  opened.opener = null;
  return true;
}

// `leave()` goes where the exit question's Leave takes the player.
export function createHost({ leave }) {
  const notice = document.getElementById("notice");
  notice.addEventListener("pointerup", () => (notice.hidden = true));
  return {
    isOnline: () => navigator.onLine,
    openLink,
    leave,
    notice(title, text) {
      document.getElementById("notice-title").textContent = title;
      document.getElementById("notice-text").textContent = text;
      notice.hidden = false;
    },
  };
}
