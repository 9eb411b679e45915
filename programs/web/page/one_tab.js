// One game per browser, however many tabs of the site are open: the tab that plays holds a lock of the
// origin (Web Locks). Another tab waits, showing that the game is open elsewhere, and can take the game over;
// the tab that played then stops and shows the same. (Without Web Locks, outside a secure context, every tab
// plays; the store's writes still keep every tab's unlocks.)

const kLock = "vexlora-game";
const kTakeOver = "vexlora-take-over";

// Resolves once this tab may play. `elsewhere(playHere)` shows that another tab plays (playHere() takes the
// game over); `lost()` runs when another tab took over the game this one was playing.
export function playInOneTab({ elsewhere, lost }) {
  const locks = navigator.locks;
  if (!locks?.request) return Promise.resolve();
  return new Promise((play) => {
    let played = false;
    const hold = (options) =>
      locks
        .request(kLock, options, (lock) => {
          if (!lock) return false;
          played = true;
          play();
          return new Promise(() => {});  // held for the page's life
        })
        .then((held) => {
          if (held === false) elsewhere(takeOver);
        })
        .catch((e) => {
          if (e?.name === "AbortError") lost(takeOver);
          else play();  // a browser that refuses the lock still plays
        });
    // A tab that stopped playing starts afresh, so that it reads what the other tab stored.
    const takeOver = () => {
      if (played) {
        sessionStorage.setItem(kTakeOver, "1");
        location.reload();
      } else {
        hold({ steal: true });
      }
    };
    const taking = sessionStorage.getItem(kTakeOver) === "1";
    sessionStorage.removeItem(kTakeOver);
    hold(taking ? { steal: true } : { ifAvailable: true });
  });
}
