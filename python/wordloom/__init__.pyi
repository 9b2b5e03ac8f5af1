import os
from typing import Any, BinaryIO, Iterable, Optional, Union

__version__: str

_Source = Union[str, os.PathLike[str], bytes, bytearray, memoryview, BinaryIO]
_Password = Union[str, bytes]
_Path = Union[str, os.PathLike[str]]

class Error(Exception): ...
class FormatError(Error): ...
class PasswordError(Error): ...
class LimitError(Error): ...

class Document:
    @staticmethod
    def open(
        source: _Source,
        format: Optional[str] = None,
        password: Optional[_Password] = None,
        *,
        password_file: Optional[_Path] = None,
    ) -> "Document": ...
    def text(self) -> str: ...
    def save(
        self,
        path: str,
        format: Optional[str] = None,
        *,
        pdfa: bool = ...,
        tagged: bool = ...,
        pdfua: bool = ...,
        title: Optional[str] = ...,
        tagged: bool = ...,
        user_password: Optional[_Password] = ...,
        owner_password: Optional[_Password] = ...,
        user_password_file: Optional[_Path] = ...,
        owner_password_file: Optional[_Path] = ...,
        permissions: Union[str, Iterable[str]] = ...,
        set_password: Optional[_Password] = ...,
        set_password_file: Optional[_Path] = ...,
    ) -> Optional[int]: ...
    def to_bytes(
        self,
        format: str,
        *,
        pdfa: bool = ...,
        tagged: bool = ...,
        pdfua: bool = ...,
        title: Optional[str] = ...,
        tagged: bool = ...,
        user_password: Optional[_Password] = ...,
        owner_password: Optional[_Password] = ...,
        user_password_file: Optional[_Path] = ...,
        owner_password_file: Optional[_Path] = ...,
        permissions: Union[str, Iterable[str]] = ...,
        set_password: Optional[_Password] = ...,
        set_password_file: Optional[_Path] = ...,
    ) -> bytes: ...
    @property
    def page_count(self) -> int: ...
    def render_page(self, n: int, dpi: int = 96) -> bytes: ...
    def info(self) -> dict[str, Any]: ...
    @property
    def warnings(self) -> list[str]: ...
    @property
    def format(self) -> str: ...

class Report:
    def __init__(self, template: _Path) -> None: ...
    def run(
        self,
        data: Union[str, Iterable[str]],
        output: Optional[_Path] = None,
        *,
        query: Union[str, tuple[str, str], None] = None,
        details: Union[dict[str, str], Iterable[Union[str, tuple[str, str]]], None] = None,
        links: Optional[dict[str, str]] = None,
        page_breaks: bool = False,
        keep_going: bool = False,
        password_file: Optional[_Path] = None,
        format: Optional[str] = None,
        **options: Any,
    ) -> Document: ...
    @property
    def warnings(self) -> list[str]: ...
    @property
    def records(self) -> int: ...

def formats() -> list[dict[str, Any]]: ...
def convert(
    src: _Path,
    dst: _Path,
    *,
    from_format: Optional[str] = None,
    to_format: Optional[str] = None,
    password: Optional[_Password] = None,
    password_file: Optional[_Path] = None,
    **options: Any,
) -> Optional[int]: ...
